#include "host/runtime.hpp"

#include <algorithm>

#include "host/components/collider.hpp"
#include "host/components/nav_mesh.hpp"
#include "host/components/register_component_types.hpp"
#include "host/packages/register_package_types.hpp"
#include "host/platform/ad_sdk.hpp"
#include "host/platform/analytics_sdk.hpp"
#include "host/platform/http_client.hpp"
#include "host/store/memory_store.hpp"
#include "host/template.hpp"

namespace host {

namespace {
// Each phase's hook, in the phase table's order.
constexpr void (Component::*phase_hooks[phase_count])() = {
#define HOST_PHASE_HOOK(name, hook) &Component::hook,
    HOST_COMPONENT_PHASES(HOST_PHASE_HOOK)
#undef HOST_PHASE_HOOK
};

std::string scenes_text(int n) {
    return std::to_string(n) + (n == 1 ? " scene" : " scenes");
}
}  // namespace

Runtime::Runtime(const Platform& platform) : RuntimePlatform(platform) {
    const Platform own = fallback_.platform();
    if (!platform_.log) platform_.log = own.log;
    if (!platform_.store) platform_.store = own.store;
    if (!platform_.app) platform_.app = own.app;
    if (!platform_.input) platform_.input = own.input;
    if (!platform_.vibration) platform_.vibration = own.vibration;
    if (!platform_.audio) platform_.audio = own.audio;
    if (!platform_.screen) platform_.screen = own.screen;
    register_component_types(types_);
    register_package_types(types_);
}

Runtime::~Runtime() {
    // Everything goes, kept objects too, with its disable and destruction hooks, so that the game
    // sees each of its components leave (its slots among them) while the runtime is still whole.
    for (auto& r : roots_)
        r->kept_across_loads_ = false;
    teardown_scene();
    graveyard_.clear();
    component_graveyard_.clear();
    routines_.clear();
    // What the members free after this holds no component any more: the slots' values, the gui's
    // labels, the assets and the type registry. The platform and its doubles go last of all (the
    // base).
}

float Runtime::listener_volume() const {
    return platform_.audio->listener_volume();
}

void Runtime::set_listener_volume(float v) {
    platform_.audio->set_listener_volume(v > 0 ? (v < 1 ? v : 1) : 0);
}

// ---- bookkeeping ----

void Runtime::register_object(Object& o) {
    o.handle_table_ = &handles_;
    o.handle_index_ = handles_.acquire(&o);
}

void Runtime::register_component(Component& c) {
    c.handle_table_ = &handles_;
    c.handle_index_ = handles_.acquire(static_cast<Component*>(&c));
}

void Runtime::release_component(Component& c) {
    if (!c.handle_table_) return;
    c.stop_all_routines();
    handles_.release(c.handle_index_);
    c.handle_table_ = nullptr;
}

void Runtime::release_handles(Object& subtree) {
    // Children first, then components, then the object's own slot: every Ref into the subtree
    // reads absent afterwards, while its memory waits in the graveyard.
    std::vector<Object*> stack{&subtree};
    std::vector<Object*> order;
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (auto& ch : o->children_)
            stack.push_back(ch.get());
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Object& o = **it;
        for (auto& c : o.components_)
            release_component(*c);
        if (o.handle_table_) {
            handles_.release(o.handle_index_);
            o.handle_table_ = nullptr;
        }
    }
}

void Runtime::component_added(Component& c) {
    if (building_ || !c.object_->active_in_world_) return;
    c.created_ = true;
    c.on_create();
    if (c.enabled_ && c.object_->active_in_world_ && !c.destroy_queued_) enable_component(c);
}

// ---- activity ----

void Runtime::refresh_activity(Object& o, bool parent_active) {
    const bool now = parent_active && o.active_self_;
    if (now == o.active_in_world_) return;
    o.active_in_world_ = now;
    if (now) {
        // Creation and enable per component, in order; then the children, in order. Hooks may
        // add components or children: indices are re-read each step.
        for (std::size_t i = 0; i < o.components_.size() && o.active_in_world_; ++i) {
            Component& c = *o.components_[i];
            if (!c.created_) {
                c.created_ = true;
                c.on_create();
            }
            if (c.enabled_ && !c.live_ && o.active_in_world_) enable_component(c);
        }
    } else {
        // Its colliders leave the simulation: their pairs end before any component of the object
        // is disabled, so every live component on either side hears the exit.
        if (!touching_.empty()) end_contacts(&o, nullptr);
        // A hook that activates the object again makes this walk stale: the newer change wins.
        for (std::size_t i = 0; i < o.components_.size() && !o.active_in_world_; ++i) {
            Component& c = *o.components_[i];
            c.stop_all_routines();
            if (c.live_) disable_component(c);
        }
    }
    // A hook may have turned this object the other way meanwhile; its own walk saw to the
    // children then.
    if (o.active_in_world_ != now) return;
    // A hook that moved children in or out shifts the list: the walk starts again, and children
    // already brought up to date return at once.
    for (std::size_t i = 0; i < o.children_.size() && o.active_in_world_ == now;) {
        const std::uint32_t version = o.children_version_;
        refresh_activity(*o.children_[i], o.active_in_world_);
        i = o.children_version_ == version ? i + 1 : 0;
    }
}

void Runtime::enable_component(Component& c) {
    if (c.live_) return;
    c.live_ = true;
    c.on_enable();
    if (c.live_ && !c.start_queued_) {
        c.start_queued_ = true;
        joining_.push_back(Ref<Component>(&c));
    }
}

void Runtime::disable_component(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    for (int p = 0; p < phase_count; ++p) {
        if (c.phase_slot_[p] < 0) continue;
        phases_[p].items[static_cast<std::size_t>(c.phase_slot_[p])] = nullptr;
        phases_[p].dirty = true;
        c.phase_slot_[p] = -1;
    }
    if (!touching_.empty())
        if (const auto* collider = dynamic_cast<const Collider*>(&c)) {
            end_contacts(nullptr, collider);
            if (c.live_) return;  // an exit hook enabled it again: the newer change wins
        }
    c.on_disable();
}

std::size_t Runtime::phase_size(Phase phase) const {
    const auto& items = phases_[static_cast<int>(phase)].items;
    return static_cast<std::size_t>(
        std::count_if(items.begin(), items.end(), [](auto* c) { return c; }));
}

// ---- the frame ----

constexpr auto Runtime::frame_table() {
    return std::array<FrameStep, 12>{{
        {"time", "the clock advances (game time by dt x time scale, real time by dt)",
         &Runtime::frame_time},
        {"start",
         "components that became live since the last frame run on_start (in the order they "
         "became live), then join the per-frame phases",
         &Runtime::run_start_phase},
        {"loading", "background scene loads advance their progress", &Runtime::advance_loads},
        {"sdk",
         "the ad and analytics SDKs deliver what is due by the real time: their handlers run "
         "here, on the main thread",
         &Runtime::poll_sdks},
        {"physics",
         "for each fixed step of game time owed: on_physics_tick, then the physics world's step "
         "and its trigger and collision contacts, sorted: every exit, then enter, then stay",
         &Runtime::run_physics, Phase::physics_tick},
        {"tick", "on_tick", &Runtime::run_hooks<Phase::tick>, Phase::tick},
        {"routines",
         "the network client moves its transfers on, then timed routines whose wait is over "
         "resume (frame waits, then game time, then real time; ties in start order)",
         &Runtime::run_routines},
        {"delayed", "delayed calls that are due run (by due time, then scheduling order)",
         &Runtime::run_delayed},
        {"late tick", "on_late_tick", &Runtime::run_hooks<Phase::late_tick>, Phase::late_tick},
        {"ik", "on_ik", &Runtime::run_hooks<Phase::ik>, Phase::ik},
        {"gui", "on_gui (the labels of the last gui pass are forgotten first)", &Runtime::run_gui,
         Phase::gui},
        {"end",
         "destruction is flushed, the keys held become those the next frame's key presses are "
         "told from, then a requested scene replaces the active one",
         &Runtime::frame_end},
    }};
}

// The phase list says the order the frame runs the component phases in; the table is what runs
// them. A phase added to one and not the other, or moved in one only, fails here.
constexpr bool Runtime::phases_follow_the_list() {
    int next = 0;
    for (const FrameStep& s : frame_table()) {
        if (!s.phase) continue;
        if (static_cast<int>(*s.phase) != next) return false;
        ++next;
    }
    return next == phase_count;
}
std::span<const Runtime::FrameStep> Runtime::frame_steps() {
    static_assert(phases_follow_the_list(),
                  "the frame table runs each component phase once, in the phase list's order");
    static constexpr auto steps = frame_table();
    return steps;
}

void Runtime::step(double dt) {
    if (in_frame_) {
        log().error("step() inside a frame is refused: a frame cannot run within another");
        return;
    }
    in_frame_ = true;
    frame_dt_ = dt;
    // Nothing of the last frame is on the stack any more: what it destroyed can go.
    graveyard_.clear();
    component_graveyard_.clear();
    // Unrolled over the table at compile time: each step is a direct call.
    static constexpr auto steps = frame_table();
    [this]<std::size_t... I>(std::index_sequence<I...>) {
        ((this->*steps[I].run)(), ...);
    }
    (std::make_index_sequence<steps.size()>{});
    in_frame_ = false;
}

void Runtime::frame_time() {
    clock_.advance(frame_dt_);
    log().set_time(clock_.real_time());
}

void Runtime::run_routines() {
    if (platform_.http) platform_.http->poll();
    routines_.resume_due(clock_);
}

void Runtime::run_delayed() {
    delayed_.run_due(clock_.time());
}

template <Phase P>
void Runtime::run_hooks() {
    run_phase(P);
}

void Runtime::frame_end() {
    flush_destruction();
    if (platform_.input) platform_.input->end_frame();
    // Lists of phases that did not run this frame (physics while paused) are tidied here too.
    for (PhaseList& list : phases_)
        if (list.dirty) compact(list);
    if (requested_scene_ >= 0) {
        int n = std::exchange(requested_scene_, -1);
        switch_scene(n);
    }
}

void Runtime::run_start_phase() {
    std::vector<Ref<Component>> batch;
    batch.swap(joining_);
    for (const Ref<Component>& ref : batch) {
        Component* c = ref.get();
        if (!c) continue;
        c->start_queued_ = false;
        if (!c->live_) continue;
        if (!c->started_) {
            c->started_ = true;
            c->on_start();
            if (!c->live_) continue;
        }
        for (int p = 0; p < phase_count; ++p) {
            if (!(c->type_->phases & phase_bit(static_cast<Phase>(p))) || c->phase_slot_[p] >= 0)
                continue;
            c->phase_slot_[p] = static_cast<std::int32_t>(phases_[p].items.size());
            phases_[p].items.push_back(c);
        }
    }
}

void Runtime::run_gui() {
    gui_.begin_pass();
    run_phase(Phase::gui, [this](Component& c) { gui_.drawing(&c); });
    gui_.end_pass();
}

void Runtime::run_phase(Phase phase) {
    run_phase(phase, [](Component&) {});
}

template <class Before>
void Runtime::run_phase(Phase phase, Before before) {
    PhaseList& list = phases_[static_cast<int>(phase)];
    void (Component::*hook)() = phase_hooks[static_cast<int>(phase)];
    // Components only join at the start phase, so the list cannot grow while it runs; leaving
    // ones are nulled in place and compacted afterwards.
    const std::size_t n = list.items.size();
    Component* const* items = list.items.data();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = items[i]) {
            before(*c);
            (c->*hook)();
        }
    if (list.dirty) compact(list);
}

void Runtime::compact(PhaseList& list) {
    const int phase = static_cast<int>(&list - phases_);
    std::size_t out = 0;
    for (Component* c : list.items) {
        if (!c) continue;
        c->phase_slot_[phase] = static_cast<std::int32_t>(out);
        list.items[out++] = c;
    }
    list.items.resize(out);
    list.dirty = false;
}

void Runtime::run_physics() {
    while (clock_.take_physics_step()) {
        clock_.set_in_physics(true);
        run_phase(Phase::physics_tick);
        if (platform_.physics) {
            platform_.physics->step(Clock::fixed_step);
            dispatch_contacts();
        }
        clock_.set_in_physics(false);
    }
}

namespace {
// Calls hook(other) on every live component of the collider's object.
void notify(Collider& self, Collider& other, void (Component::*hook)(Collider&)) {
    Object& o = self.object();
    const std::size_t n = o.components().size();
    for (std::size_t i = 0; i < n && i < o.components().size(); ++i) {
        Component& c = *o.components()[i];
        if (c.is_active_and_enabled()) (c.*hook)(other);
    }
}

struct ContactHooks {
    void (Component::*trigger)(Collider&);
    void (Component::*collision)(Collider&);
};
constexpr ContactHooks exit_hooks{&Component::on_trigger_exit, &Component::on_collision_exit};
constexpr ContactHooks enter_hooks{&Component::on_trigger_enter, &Component::on_collision_enter};
constexpr ContactHooks stay_hooks{&Component::on_trigger_stay, &Component::on_collision_stay};
}  // namespace

void Runtime::dispatch_contacts() {
    contact_scratch_.clear();
    platform_.physics->overlaps(contact_scratch_);
    // Each pair once, lower slot first, sorted by slots: the order never depends on how the
    // physics world happened to list them. A collider that is no longer live has left the
    // simulation (and its pairs have ended) even if the world still lists it.
    std::vector<Touch> now;
    now.reserve(contact_scratch_.size());
    for (const ContactPair& p : contact_scratch_) {
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        if (!a || !b || a == b || !a->is_active_and_enabled() || !b->is_active_and_enabled())
            continue;
        if (b->handle_index() < a->handle_index()) std::swap(a, b);
        now.push_back({Ref<Collider>(a), Ref<Collider>(b),
                       (std::uint64_t{a->handle_index()} << 32) | b->handle_index(),
                       a->is_trigger || b->is_trigger});
    }
    auto by_key = [](const Touch& x, const Touch& y) { return x.key < y.key; };
    std::sort(now.begin(), now.end(), by_key);
    now.erase(std::unique(now.begin(), now.end(),
                          [](const Touch& x, const Touch& y) { return x.key == y.key; }),
              now.end());

    // Both lists are sorted by key: one merge walk splits them into ended, begun and kept pairs.
    std::vector<Touch> ended, begun, kept;
    std::size_t i = 0, j = 0;
    while (i < touching_.size() || j < now.size()) {
        if (j == now.size() || (i < touching_.size() && touching_[i].key < now[j].key)) {
            ended.push_back(touching_[i++]);
        } else if (i == touching_.size() || now[j].key < touching_[i].key) {
            begun.push_back(now[j++]);
        } else if (touching_[i].same(now[j])) {
            kept.push_back(now[j]);
            ++i, ++j;
        } else {  // same slots, new occupants or a trigger no more: the old pair ended
            ended.push_back(touching_[i++]);
            begun.push_back(now[j++]);
        }
    }
    // The new list stands before any hook runs: a hook that takes a collider out of the
    // simulation ends its pairs in it (end_contacts), and those are not told anything more here.
    touching_ = std::move(now);
    auto still_touching = [this](const Touch& t) {
        auto it = std::lower_bound(touching_.begin(), touching_.end(), t,
                                   [](const Touch& x, const Touch& y) { return x.key < y.key; });
        return it != touching_.end() && it->same(t);
    };
    auto send = [&](const std::vector<Touch>& list, const ContactHooks& hooks, bool current) {
        for (const Touch& t : list) {
            // A pair whose collider was destroyed since is dropped: there is no other to name.
            Collider* a = t.a.get();
            Collider* b = t.b.get();
            if (!a || !b || (current && !still_touching(t))) continue;
            auto hook = t.trigger ? hooks.trigger : hooks.collision;
            notify(*a, *b, hook);
            notify(*b, *a, hook);
        }
    };
    send(ended, exit_hooks, false);
    send(begun, enter_hooks, true);
    send(kept, stay_hooks, true);
}

void Runtime::end_contacts(const Object* object, const Collider* collider) {
    std::vector<Touch> ended;
    std::erase_if(touching_, [&](const Touch& t) {
        const Collider* a = t.a.get();
        const Collider* b = t.b.get();
        const bool ends = !a || !b ||
                          (collider ? a == collider || b == collider
                                    : &a->object() == object || &b->object() == object);
        if (ends) ended.push_back(t);
        return ends;
    });
    // In key order, like the step's own exits; each side is told while the other is still there.
    for (const Touch& t : ended) {
        Collider* a = t.a.get();
        Collider* b = t.b.get();
        if (!a || !b) continue;
        auto hook = t.trigger ? &Component::on_trigger_exit : &Component::on_collision_exit;
        notify(*a, *b, hook);
        notify(*b, *a, hook);
    }
}

void Runtime::flush_destruction() {
    while (!destroy_objects_.empty() || !destroy_components_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(destroy_components_);
        for (const Ref<Component>& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            Object& o = c->object();
            c->stop_all_routines();
            if (c->live_) disable_component(*c);
            if (c->created_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->on_destroy();
            }
            delayed_.cancel(*c, nullptr);
            auto it = std::find_if(o.components_.begin(), o.components_.end(),
                                   [&](auto& p) { return p.get() == c; });
            if (it != o.components_.end()) {
                release_component(*c);
                component_graveyard_.push_back(std::move(*it));
                o.components_.erase(it);
            }
        }
        std::vector<Ref<Object>> objs;
        objs.swap(destroy_objects_);
        for (const Ref<Object>& ref : objs)
            if (Object* o = ref.get()) destroy_now(*o);
        // Delayed calls of the destroyed would be skipped when due; drop them now instead.
        if (!objs.empty()) delayed_.drop_dead();
    }
}

void Runtime::run_destruction_hooks(Object& o) {
    // Disable the subtree, then destruction hooks parent first.
    if (o.active_in_world_) refresh_activity(o, false);
    std::vector<Object*> stack{&o};
    while (!stack.empty()) {
        Object* at = stack.back();
        stack.pop_back();
        // By index: a destruction hook may add components to the object it is on.
        for (std::size_t i = 0; i < at->components_.size(); ++i) {
            Component& c = *at->components_[i];
            c.stop_all_routines();
            if (c.created_ && !c.destroyed_) {
                c.destroyed_ = true;
                c.on_destroy();
            }
        }
        for (auto it = at->children_.rbegin(); it != at->children_.rend(); ++it)
            stack.push_back(it->get());
    }
}

void Runtime::destroy_now(Object& o) {
    run_destruction_hooks(o);
    auto& list = o.parent_ ? o.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &o; });
    if (it == list.end()) return;
    release_handles(o);
    graveyard_.push_back(std::move(*it));
    list.erase(it);
    if (o.parent_) ++o.parent_->children_version_;
    ++roots_version_;
}

// ---- world objects ----

Object& Runtime::create_object(std::string name, Object* parent) {
    auto obj = std::make_unique<Object>(*this, std::move(name));
    Object& ref = *obj;
    ref.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(obj));
    if (parent) ++parent->children_version_;
    ++roots_version_;
    ref.active_in_world_ = !building_ && (parent ? parent->active_in_world_ : true);
    return ref;
}

void Runtime::destroy(Object& obj) {
    if (obj.destroy_queued_) return;
    obj.destroy_queued_ = true;
    destroy_objects_.push_back(Ref<Object>(&obj));
}

void Runtime::destroy(Component& c) {
    if (c.destroy_queued_) return;
    c.destroy_queued_ = true;
    destroy_components_.push_back(Ref<Component>(&c));
}

void Runtime::keep_across_loads(Object& root) {
    Object* top = &root;
    while (top->parent_)
        top = top->parent_;
    top->kept_across_loads_ = true;
}

Object* Runtime::find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->name_ != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Object* o = r->find(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

void Runtime::activate(Object& new_root) {
    new_root.active_in_world_ = false;
    refresh_activity(new_root, new_root.parent_ ? new_root.parent_->active_in_world_ : true);
}

// ---- templates ----

void Runtime::add_resource(const Template& t) {
    resources_.insert_or_assign(t.name(), &t);
}

const Template* Runtime::resource(std::string_view name) const {
    auto it = resources_.find(name);
    return it == resources_.end() ? nullptr : it->second;
}

Object* Runtime::instantiate(const Template& t, Object* parent) {
    return t.instantiate(*this, parent);
}

// ---- scenes ----

bool Runtime::valid_scene(int number) {
    if (!scenes_) {
        log().error("no build list: cannot load scene " + std::to_string(number));
        return false;
    }
    if (number < 0 || number >= scenes_->scene_count()) {
        log().error("scene " + std::to_string(number) + " is not in the build list (it has " +
                    scenes_text(scenes_->scene_count()) + ")");
        return false;
    }
    return scenes_->prepare_scene(number, *this);
}

bool Runtime::load_scene_now(int number) {
    if (in_frame_ || switching_) {
        log().error("load_scene_now(" + std::to_string(number) +
                    ") is refused while a frame or a scene change runs: use load_scene(" +
                    std::to_string(number) + "), which replaces the scene at the end of the frame");
        return false;
    }
    if (!valid_scene(number)) return false;
    return switch_scene(number);
}

bool Runtime::load_scene(int number) {
    if (!valid_scene(number)) return false;
    requested_scene_ = number;
    return true;
}

std::shared_ptr<const AsyncLoad> Runtime::load_scene_async(int number) {
    if (!valid_scene(number)) return nullptr;
    auto load = std::make_shared<AsyncLoad>();
    load->scene = number;
    loads_.push_back({load, 0});
    return load;
}

void Runtime::poll_sdks() {
    if (platform_.ads) platform_.ads->poll(clock_.real_time());
    if (platform_.analytics) platform_.analytics->poll(clock_.real_time());
}

void Runtime::advance_loads() {
    for (auto& [l, frames] : loads_) {
        if (l->done || l->failed) continue;
        if (frames < load_frames_) ++frames;
        l->progress = frames >= load_frames_
                          ? 0.9f
                          : 0.9f * static_cast<float>(frames) / static_cast<float>(load_frames_);
        if (frames >= load_frames_ && requested_scene_ < 0) requested_scene_ = l->scene;
    }
}

void Runtime::teardown_scene() {
    // Everything not kept goes: disable and destruction hooks root by root, then the roots move
    // to the graveyard in one pass (unlinking each on its own would search the root list each).
    // Hooks may make new roots; those go the same way, for a bounded number of rounds.
    constexpr int max_rounds = 16;
    for (int round = 0; round < max_rounds; ++round) {
        bool any = false;
        for (auto& r : roots_)
            if (!r->kept_across_loads_ && !r->destroy_hooks_run_) r->destroy_queued_ = true;
        for (std::size_t i = 0; i < roots_.size(); ++i) {
            Object& r = *roots_[i];
            if (r.kept_across_loads_ || r.destroy_hooks_run_ || !r.destroy_queued_) continue;
            r.destroy_hooks_run_ = true;
            any = true;
            run_destruction_hooks(r);
        }
        if (!any) break;
        if (round + 1 == max_rounds)
            log().error(
                "objects kept being made while the scene went away: the last ones go "
                "without their destruction hooks");
    }
    for (auto& r : roots_) {
        if (r->kept_across_loads_) continue;
        release_handles(*r);
        graveyard_.push_back(std::move(r));
    }
    std::erase_if(roots_, [](const std::unique_ptr<Object>& r) { return !r; });
    ++roots_version_;
    flush_destruction();
    delayed_.drop_dead();
}

bool Runtime::switch_scene(int number) {
    const bool was_switching = std::exchange(switching_, true);
    teardown_scene();
    const std::size_t first_new = roots_.size();
    building_ = true;
    scenes_->build_scene(number, *this);
    building_ = false;
    active_scene_ = number;
    ++scene_loads_;
    for (auto& p : loads_)
        if (p.load->scene == number && p.load->progress >= 0.9f) p.load->done = true;
    std::erase_if(loads_, [](const PendingLoad& p) { return p.load->done; });
    // Creation for the whole scene, root by root in order, now that every object exists (from
    // the top again when a hook moved roots about: the ones done return at once).
    for (std::size_t i = first_new; i < roots_.size();) {
        const std::uint32_t version = roots_version_;
        refresh_activity(*roots_[i], true);
        i = roots_version_ == version ? i + 1 : 0;
    }
    // The scene's colliders are live now: its walkable mesh comes from them.
    rebuild_navigation();
    switching_ = was_switching;
    return true;
}

void Runtime::rebuild_navigation() {
    if (platform_.navigation) platform_.navigation->build(gather_nav_mesh_input(*this), *this);
}

}  // namespace host
