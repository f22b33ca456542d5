/*
 * Carries out one scenario step by choosing a branch for the action's kind, which acts on the
 * runtime or the platform directly or hands over to a helper. Every branch answers with nullopt or
 * with a sentence saying why the step could not be applied. A Press or Release that the control
 * itself turns down is logged and still counts as applied. Call steps go through call_operation,
 * which looks for a scenario operation first and falls back on an ordinary one.
 */
#include "app/step_applier.hpp"

#include <algorithm>

#include "app/click_by_name.hpp"
#include "app/field_peek.hpp"
#include "app/field_setter.hpp"
#include "app/quote.hpp"
#include "app/walk.hpp"
#include "host/call_resolver.hpp"
#include "host/components/widgets.hpp"
#include "host/level/level_builder.hpp"
#include "host/level/level_parser.hpp"
#include "host/packages/joystick_press.hpp"
#include "host/type_registry.hpp"

namespace app {

using nlohmann::json;

namespace {

// Gives call, set_active, press and release steps the same wording for a path that finds nothing.
std::string no_object_at(const std::string& path) {
    return "no object at " + quote(path);
}

}  // namespace

// Nothing is cleared first, so this leaves keys that are not in entries alone.
void write_store(const std::vector<host::StoreEntry>& entries, host::SettingsStore& store) {
    for (const host::StoreEntry& e : entries) {
        if (const int* i = std::get_if<int>(&e.value))
            store.set_int(e.key, *i);
        else
            store.set_float(e.key, std::get<float>(e.value));
    }
}

// Works in two stages: a scenario operation is looked up first, then an ordinary one with at most
// one argument. Only the first stage writes to called, and only after the operation ran, so a
// caller that passes it must expect the string unchanged after an ordinary call or a failure.
std::optional<std::string> call_operation(const steps::Call& call, host::Runtime& rt,
                                          std::string* called) {
    host::Object* o = rt.find(call.path);
    if (!o) return no_object_at(call.path);
    const std::string& op = call.op;
    // Null means that a component of any type may take the call.
    const host::TypeInfo* want = nullptr;
    if (call.component) {
        want = rt.types().find(*call.component);
        // An unknown name has to stop here: going on with a null want would let a component of
        // another type answer the call.
        if (!want) return "unknown component type " + quote(*call.component);
    }
    // The component index found below is used on o->components(), and for the transcript on this
    // list too, so both must keep the same order and length.
    const std::vector<const host::TypeInfo*> types = host::component_types(*o);
    const auto find = [&](std::string_view path) { return rt.find(path); };
    if (const host::ResolvedScenarioCall s = host::find_scenario_op(types, want, op); s.op) {
        // "arg" is the one-argument way of writing "args".
        const json args = call.args                          ? *call.args
                          : call.arg && !call.arg->is_null() ? json::array({*call.arg})
                                                             : json::array();
        // args wins when both members are given. An arg of 5 arrives as [5], and a null or missing
        // arg as []. The result holds either the converted values or a problem text, so the
        // problem must be ruled out before the values are taken: std::get would throw on the wrong
        // one.
        host::ScenarioArguments values = host::scenario_arguments(*s.op, args, find);
        if (const std::string* problem = std::get_if<std::string>(&values)) return *problem;
        const host::FieldShown result =
            s.op->invoke(*o->components()[s.component], std::get<std::vector<host::Value>>(values));
        // Built after the call so that the returned value can be shown. The arguments are the
        // step's own JSON, not the converted values: [1, "a"] reads as (1, "a"). Bytes that are
        // not valid UTF-8 are replaced, since dump would otherwise throw.
        if (called) {
            std::string shown_args;
            for (const json& a : args)
                shown_args += (shown_args.empty() ? "" : ", ") +
                              a.dump(-1, ' ', false, json::error_handler_t::replace);
            *called = "call " + call.path + " " + types[s.component]->name + "." + op + "(" +
                      shown_args + ")";
            if (s.op->returns) *called += " -> " + shown_value(result);
        }
        return std::nullopt;
    }
    // Several arguments only a scenario operation takes; one (or none) is an ordinary call.
    if (call.args && call.args->size() > 1)
        return "no component of " + quote(call.path) +
               (want ? " of type " + want->name : std::string()) + " has an operation " +
               quote(op) + " that takes " + std::to_string(call.args->size()) + " arguments";
    // Here arg comes before args, and a JSON null in arg still counts as an argument; a null
    // pointer means none was given. The pointer looks into the step, so it is valid only while
    // call is.
    const json* arg = call.arg                           ? &*call.arg
                      : call.args && !call.args->empty() ? &(*call.args)[0]
                                                         : nullptr;
    // The same rule as level data's event bindings: see host/call_resolver.hpp.
    const host::ResolvedCall to =
        host::resolve_call(types, want, op, arg, call.path, host::CallWording::scenario);
    if (!to) return to.problem;
    // Comes out empty when the argument cannot be turned into what the operation takes; the step
    // then fails before anything is invoked.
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
                                      host::HeadlessPlatform& platform, std::string* called) {
    using Result = std::optional<std::string>;
    // There is no catch-all branch, so a kind added to Action does not compile until it is handled
    // here.
    return std::visit(
        Overloaded{
            [&](const steps::Call& c) -> Result { return call_operation(c, rt, called); },
            [&](const steps::Click& c) -> Result { return click_by_name(rt, c.path); },
            [&](const steps::Key& k) -> Result {
                // A step without held presses the key; held false lets it go.
                rt.input().set_key(k.name, k.held.value_or(true));
                return std::nullopt;
            },
            [&](const steps::Axis& a) -> Result {
                // Clamped as a double and narrowed afterwards: 1.7 is set as 1 and -3 as -1. Only
                // the value is used here, not the step's hold_for.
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
                // Either component is enough, and the step fails only when both are missing. A
                // Button alone is accepted with no effect yet, so that a press and release pair
                // works on it too.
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
                // An object may have both components: the joystick is let go first, then the
                // button clicks. A click that is turned down leaves a log line and not an error.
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
