// Structural changes made from inside the frame: every kind of change (scene loads, destruction,
// reparenting, activation, new components) from every kind of callback (tick, gui pass, event,
// routine, delayed call, trigger contact, the exit heard when the other of a contact leaves,
// destruction hook). Each takes effect at its documented point or is refused with an error naming
// the call to use; either way the tree stays consistent and nothing touches freed memory (the
// address sanitizer build runs these too).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/host_probes.hpp"

namespace {

using host::Object;
using host_test::Probe;

/// The physics world of the test: the actor and the other always overlap.
class TouchingPair final : public host::PhysicsWorld {
public:
    host::Ref<host::Collider> a, b;
    void step(double) override {}
    void overlaps(std::vector<host::ContactPair>& out) override { out.push_back({a, b}); }
};

/// Scene 0: World with Actor, Other (both probes with trigger colliders), Hidden (inactive) and
/// Button, whose click pings the actor. Scene 1: Next, with a probe.
class TwoScenes final : public host::SceneSource {
public:
    TouchingPair* contacts = nullptr;

    [[nodiscard]] int scene_count() const override { return 2; }
    [[nodiscard]] std::string scene_name(int n) const override { return n ? "next" : "world"; }
    bool prepare_scene(int, host::Runtime&) override { return true; }
    void build_scene(int n, host::Runtime& rt) override {
        if (n == 1) {
            rt.create_object("Next").add_component<Probe>();
            return;
        }
        Object& world = rt.create_object("World");
        Object& actor = rt.create_object("Actor", &world);
        Probe& actor_probe = actor.add_component<Probe>();
        Object& other = rt.create_object("Other", &world);
        other.add_component<Probe>();
        rt.create_object("Hidden", &world).add_component<Probe>();
        rt.find("World/Hidden")->set_active(false);
        auto& button = rt.create_object("Button", &world).add_component<host::Button>();
        button.on_click.add(actor_probe, *actor_probe.type().op("Ping", host::ArgKind::none));
        for (Object* o : {&actor, &other}) {
            auto& c = o->add_component<host::Collider>();
            c.is_trigger = true;
        }
        if (contacts) {
            contacts->a = actor.get_component<host::Collider>();
            contacts->b = other.get_component<host::Collider>();
        }
    }
};

/// A routine that waits a frame, then runs fn.
host::Routine after_a_frame(std::function<void()> fn) {
    co_await host::next_frame();
    fn();
}

struct WithWorld {
    TouchingPair contacts;
    TwoScenes scenes;
};

class Structural : protected WithWorld, public host_test::Traced {
protected:
    Structural() : Traced(host_test::with_physics(contacts)) {
        scenes.contacts = &contacts;
        rt.set_scene_source(&scenes);
        EXPECT_TRUE(rt.load_scene_now(0));
    }
    ~Structural() override { rt.set_scene_source(nullptr); }

    Probe& probe(const char* path) { return *rt.find(path)->get_component<Probe>(); }

    /// Every object active in the world exactly when it and its ancestors are active, and every
    /// component live exactly when it is enabled on such an object.
    void expect_consistent() {
        std::vector<const Object*> stack;
        for (const auto& r : rt.roots())
            stack.push_back(r.get());
        while (!stack.empty()) {
            const Object* o = stack.back();
            stack.pop_back();
            const bool parent = o->parent() ? o->parent()->active_in_world() : true;
            EXPECT_EQ(o->active_in_world(), o->active_self() && parent) << o->path();
            for (const auto& c : o->components())
                EXPECT_EQ(c->is_active_and_enabled(), c->enabled() && o->active_in_world())
                    << o->path() << " [" << c->type().name << "]";
            for (const auto& ch : o->children())
                stack.push_back(ch.get());
        }
    }
};

/// A change, made by the actor's probe from inside a callback.
struct Change {
    const char* name;
    std::function<void(host::Runtime&, Probe& actor)> make;
    /// What the world looks like a few frames later.
    std::function<void(host::Runtime&)> check;
    /// Part of the error line it must log, or null when it must log none.
    const char* error = nullptr;
    /// Moves the other object about: made while the other is being destroyed, the change goes
    /// down with it, so check() does not apply.
    bool moves_other = false;
};

const Change changes[] = {
    {"load_scene", [](host::Runtime& rt, Probe&) { EXPECT_TRUE(rt.load_scene(1)); },
     [](host::Runtime& rt) {
         EXPECT_EQ(rt.active_scene(), 1);
         EXPECT_NE(rt.find("Next"), nullptr);
         EXPECT_EQ(rt.find("World"), nullptr);
     }},
    {"load_scene_now", [](host::Runtime& rt, Probe&) { EXPECT_FALSE(rt.load_scene_now(1)); },
     [](host::Runtime& rt) { EXPECT_EQ(rt.active_scene(), 0); }, "use load_scene(1)"},
    {"destroy itself", [](host::Runtime& rt, Probe& a) { rt.destroy(a.object()); },
     [](host::Runtime& rt) { EXPECT_EQ(rt.find("World/Actor"), nullptr); }},
    {"destroy its parent", [](host::Runtime& rt, Probe& a) { rt.destroy(*a.object().parent()); },
     [](host::Runtime& rt) { EXPECT_EQ(rt.find("World"), nullptr); }},
    {"destroy its component", [](host::Runtime& rt, Probe& a) { rt.destroy(a); },
     [](host::Runtime& rt) { EXPECT_EQ(rt.find("World/Actor")->get_component<Probe>(), nullptr); }},
    {"move itself",
     [](host::Runtime& rt, Probe& a) { a.object().set_parent(rt.find("World/Other")); },
     [](host::Runtime& rt) { EXPECT_NE(rt.find("World/Other/Actor"), nullptr); }, nullptr, true},
    {"move a sibling under itself",
     [](host::Runtime& rt, Probe& a) { rt.find("World/Other")->set_parent(&a.object()); },
     [](host::Runtime& rt) { EXPECT_NE(rt.find("World/Actor/Other"), nullptr); }, nullptr, true},
    {"move into its own subtree",
     [](host::Runtime&, Probe& a) { a.object().parent()->set_parent(&a.object()); },
     [](host::Runtime& rt) { EXPECT_NE(rt.find("World/Actor"), nullptr); },
     "cannot become its own descendant"},
    {"deactivate itself", [](host::Runtime&, Probe& a) { a.object().set_active(false); },
     [](host::Runtime& rt) { EXPECT_FALSE(rt.find("World/Actor")->active_in_world()); }},
    {"deactivate its parent",
     [](host::Runtime&, Probe& a) { a.object().parent()->set_active(false); },
     [](host::Runtime& rt) {
         ASSERT_NE(rt.find("World"), nullptr);
         EXPECT_FALSE(rt.find("World")->active_in_world());
     }},
    {"activate another",
     [](host::Runtime& rt, Probe&) { rt.find("World/Hidden")->set_active(true); },
     [](host::Runtime& rt) { EXPECT_TRUE(rt.find("World/Hidden")->active_in_world()); }},
    {"disable itself", [](host::Runtime&, Probe& a) { a.set_enabled(false); },
     [](host::Runtime& rt) {
         EXPECT_FALSE(rt.find("World/Actor")->get_component<Probe>()->is_active_and_enabled());
     }},
    {"add a component to itself",
     [](host::Runtime&, Probe& a) { a.object().add_component<host::AudioSource>(); },
     [](host::Runtime& rt) {
         EXPECT_NE(rt.find("World/Actor")->get_component<host::AudioSource>(), nullptr);
     }},
    {"make an object", [](host::Runtime& rt, Probe& a) { rt.create_object("Made", &a.object()); },
     [](host::Runtime& rt) { EXPECT_NE(rt.find("World/Actor/Made"), nullptr); }},
};

/// Where a change is made from: sets the actor up so that it runs `run` once, from that callback.
struct Callback {
    const char* name;
    std::function<void(host::Runtime&, Probe& actor, Probe& other, std::function<void()> run)> arm;
};

constexpr const char* destruction_hook = "destruction hook";

const Callback callbacks[] = {
    {"tick",
     [](host::Runtime&, Probe& a, Probe&, auto run) { a.on["tick"] = [run](Probe&) { run(); }; }},
    {"gui",
     [](host::Runtime&, Probe& a, Probe&, auto run) { a.on["gui"] = [run](Probe&) { run(); }; }},
    {"event",
     [](host::Runtime& rt, Probe& a, Probe& other, auto run) {
         a.on["Ping"] = [run](Probe&) { run(); };
         other.on["tick"] = [&rt](Probe&) {
             rt.find("World/Button")->get_component<host::Button>()->click();
         };
     }},
    {"routine",
     [](host::Runtime&, Probe& a, Probe&, auto run) { a.start_routine(after_a_frame(run)); }},
    {"delayed call",
     [](host::Runtime&, Probe& a, Probe&, auto run) {
         a.on["Ping"] = [run](Probe&) { run(); };
         EXPECT_TRUE(a.invoke_later("Ping", 0.05));
     }},
    {"trigger contact",
     [](host::Runtime&, Probe& a, Probe&, auto run) { a.on["enter"] = [run](Probe&) { run(); }; }},
    {"exit of a contact that leaves",
     [](host::Runtime&, Probe& a, Probe& other, auto run) {
         // The other is put away once they touch: the actor's exit runs inside that walk.
         a.on["exit"] = [run](Probe&) { run(); };
         other.on["tick"] = [](Probe& o) { o.object().set_active(false); };
     }},
    {destruction_hook,
     [](host::Runtime& rt, Probe& a, Probe& other, auto run) {
         // The other goes first, and the actor's change runs from the other's on_destroy.
         other.on["destroy"] = [run](Probe&) { run(); };
         a.on["tick"] = [&rt, gone = host::Ref<Probe>(&other)](Probe&) {
             if (Probe* o = gone.get()) rt.destroy(o->object());
         };
     }},
};

TEST_F(Structural, EveryChangeFromEveryCallback) {
    for (const Callback& cb : callbacks) {
        for (const Change& ch : changes) {
            SCOPED_TRACE(std::string(ch.name) + " from " + cb.name);
            rt.log().clear();
            ASSERT_TRUE(rt.load_scene_now(0));
            Probe& actor = probe("World/Actor");
            Probe& other = probe("World/Other");
            auto fired = std::make_shared<bool>(false);
            host::Runtime& r = rt;
            // Only once, and only while the actor is still there to make it.
            host::Ref<Probe> who(&actor);
            cb.arm(rt, actor, other, [fired, &r, who, &ch] {
                if (*fired || !who) return;
                *fired = true;
                ch.make(r, *who.get());
            });
            for (int i = 0; i < 6; ++i)
                rt.step(0.02);
            // The destruction hook runs at the end of the first frame, the rest within it.
            EXPECT_TRUE(*fired);
            if (cb.name == destruction_hook && ch.moves_other) {
                EXPECT_EQ(rt.find("World/Other"), nullptr);
                EXPECT_EQ(rt.find("World/Actor/Other"), nullptr);
            } else {
                ch.check(rt);
            }
            expect_consistent();
            bool logged = false;
            for (const auto& l : rt.log().lines())
                if (l.level == host::LogLevel::error) {
                    logged = true;
                    if (ch.error)
                        EXPECT_THAT(l.text, ::testing::HasSubstr(ch.error));
                    else
                        ADD_FAILURE() << "unexpected error: " << l.text;
                }
            if (ch.error) {
                EXPECT_TRUE(logged) << "expected an error naming " << ch.error;
            }
        }
    }
}

TEST_F(Structural, AClickOutsideAFrameMayReplaceTheSceneAtOnce) {
    // A scenario's click runs between frames: the scene goes at once, and the rest of the
    // event's calls find their targets gone instead of freed.
    Probe& actor = probe("World/Actor");
    auto& button = *rt.find("World/Button")->get_component<host::Button>();
    button.on_click.add(actor, *actor.type().op("Say", host::ArgKind::text), std::string("late"));
    actor.on["Ping"] = [this](Probe&) { EXPECT_TRUE(rt.load_scene_now(1)); };
    EXPECT_TRUE(button.click());
    EXPECT_EQ(rt.active_scene(), 1);
    EXPECT_THAT(trace, ::testing::Not(::testing::Contains("actor.Say(late)")));
    rt.step(0.02);
    EXPECT_NE(rt.find("Next"), nullptr);
}

TEST_F(Structural, AStepInsideAFrameIsRefused) {
    probe("World/Actor").on["tick"] = [this](Probe&) { rt.step(0.02); };
    rt.step(0.02);
    EXPECT_EQ(rt.clock().frame(), 1u);
    EXPECT_TRUE(logged_error_containing("step() inside a frame is refused"));
}

TEST_F(Structural, AHookThatActivatesAgainWinsOverTheDeactivationWalk) {
    Object& world = *rt.find("World");
    probe("World/Actor").on["disable"] = [&world](Probe&) { world.set_active(true); };
    world.set_active(false);
    EXPECT_TRUE(world.active_in_world());
    expect_consistent();
}

}  // namespace
