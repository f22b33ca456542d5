#include "app/step_applier.hpp"

#include <algorithm>

#include "app/click_by_name.hpp"
#include "app/field_setter.hpp"
#include "app/quote.hpp"
#include "app/walk.hpp"
#include "host/call_resolver.hpp"
#include "host/components/widgets.hpp"
#include "host/level/level_builder.hpp"
#include "host/level/level_parser.hpp"
#include "host/packages/joystick_press.hpp"

namespace app {

using nlohmann::json;

namespace {

std::string no_object_at(const std::string& path) {
    return "no object at " + quote(path);
}

}  // namespace

void write_store(const std::vector<host::StoreEntry>& entries, host::SettingsStore& store) {
    for (const host::StoreEntry& e : entries) {
        if (const int* i = std::get_if<int>(&e.value))
            store.set_int(e.key, *i);
        else
            store.set_float(e.key, std::get<float>(e.value));
    }
}

std::optional<std::string> call_operation(const steps::Call& call, host::Runtime& rt) {
    host::Object* o = rt.find(call.path);
    if (!o) return no_object_at(call.path);
    const std::string& op = call.op;
    const json* arg = call.arg ? &*call.arg : nullptr;
    const host::TypeInfo* want = nullptr;
    if (call.component) {
        want = rt.types().find(*call.component);
        if (!want) return "unknown component type " + quote(*call.component);
    }
    // The same rule as level data's event bindings: see host/call_resolver.hpp.
    const std::vector<const host::TypeInfo*> types = host::component_types(*o);
    const host::ResolvedCall to =
        host::resolve_call(types, want, op, arg, call.path, host::CallWording::scenario);
    if (!to) return to.problem;
    auto v = host::call_argument(*to.op, arg, [&](std::string_view path) { return rt.find(path); });
    if (!v) {
        // An object or component argument is a path, a string; anything else is shown as JSON.
        const std::string shown = !arg ? "no argument"
                                  : arg->is_string()
                                      ? quote(arg->get<std::string>())
                                      : arg->dump(-1, ' ', false, json::error_handler_t::replace);
        return "the argument " + shown + " names no object with what " + name_shown(op) + " takes";
    }
    to.op->invoke(*o->components()[to.component], *v);
    return std::nullopt;
}

std::optional<std::string> apply_step(const Action& action, host::Runtime& rt,
                                      host::HeadlessPlatform& platform) {
    using Result = std::optional<std::string>;
    return std::visit(
        Overloaded{
            [&](const steps::Call& c) -> Result { return call_operation(c, rt); },
            [&](const steps::Click& c) -> Result { return click_by_name(rt, c.path); },
            [&](const steps::Key& k) -> Result {
                rt.input().set_key(k.name, k.held.value_or(true));
                return std::nullopt;
            },
            [&](const steps::Axis& a) -> Result {
                rt.input().set_axis(a.name,
                                    static_cast<float>(std::clamp(a.value.value, -1.0, 1.0)));
                return std::nullopt;
            },
            [&](const steps::Network& n) -> Result {
                platform.app.network = n.reach;
                return std::nullopt;
            },
            [&](const steps::TimeScale& t) -> Result {
                rt.clock().set_time_scale(t.scale.value);
                return std::nullopt;
            },
            [&](const steps::SetActive& s) -> Result {
                host::Object* o = rt.find(s.path);
                if (!o) return no_object_at(s.path);
                o->set_active(s.active);
                return std::nullopt;
            },
            [](const steps::Peek&) -> Result { return std::nullopt; },
            [&](const steps::Set& s) -> Result { return set_field(s, rt); },
            [&](const steps::Screen& sc) -> Result {
                platform.screen.set_size(sc.width, sc.height);
                return std::nullopt;
            },
            [&](const steps::Store& s) -> Result {
                write_store(s.entries, rt.store());
                return std::nullopt;
            },
            [&](const steps::Press& p) -> Result {
                host::Object* o = rt.find(p.path);
                if (!o) return no_object_at(p.path);
                auto* j = o->get_component<host::JoystickPress>();
                if (!j && !o->get_component<host::Button>())
                    return quote(p.path) + " has no JoystickPress or Button";
                // A Button clicks when the thumb lifts, at the release.
                if (j && !j->press())
                    rt.log().info("(press ignored: press control not enabled or not active)");
                return std::nullopt;
            },
            [&](const steps::Release& r) -> Result {
                host::Object* o = rt.find(r.path);
                if (!o) return no_object_at(r.path);
                auto* j = o->get_component<host::JoystickPress>();
                auto* b = o->get_component<host::Button>();
                if (!j && !b) return quote(r.path) + " has no JoystickPress or Button";
                if (j) j->release();
                if (b && !b->click())
                    rt.log().info("(click ignored: button not interactable or not active)");
                return std::nullopt;
            },
            // The walk itself goes on frame by frame in the run; here only whether it can start.
            [&](const steps::WalkTo& w) -> Result { return Walk::problem(w, rt); },
        },
        action);
}

}  // namespace app
