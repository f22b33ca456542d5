#include "app/step_applier.hpp"

#include <algorithm>

#include "host/level/level_builder.hpp"
#include "host/level/level_parser.hpp"
#include "host/platform/widgets.hpp"

namespace app {

using nlohmann::json;

namespace {

std::string no_object_at(const std::string& path) {
    return "no object at \"" + path + "\"";
}

}  // namespace

std::optional<std::string> call_operation(const steps::Call& call, host::Runtime& rt) {
    host::Object* o = rt.find(call.path);
    if (!o) return no_object_at(call.path);
    const std::string& op = call.op;
    const json* arg = call.arg ? &*call.arg : nullptr;
    const host::TypeInfo* want = nullptr;
    if (call.component) {
        want = rt.types().find(*call.component);
        if (!want) return "unknown component type " + json(*call.component).dump();
    }
    // The first component (of the named type, when given) whose operation takes the argument.
    const host::OpInfo* info = nullptr;
    host::Component* target = nullptr;
    bool has_op = false, has_type = false;
    for (const auto& c : o->components()) {
        if (want && !c->type().is_a(*want)) continue;
        has_type = true;
        has_op |= !c->type().ops_named(op).empty();
        if ((info = host::match_op(c->type(), op, arg))) {
            target = c.get();
            break;
        }
    }
    if (target) {
        auto v =
            host::call_argument(*info, arg, [&](std::string_view path) { return rt.find(path); });
        if (!v)
            return "the argument " + arg->dump() + " names no object with what " + op + " takes";
        info->invoke(*target, *v);
        return std::nullopt;
    }
    if (has_op)
        return "operation \"" + op + "\" does not take " + (arg ? arg->dump() : "no argument");
    if (want && !has_type) return "\"" + call.path + "\" has no " + want->name;
    if (want) return want->name + " has no operation \"" + op + "\"";
    return "no component of \"" + call.path + "\" has operation \"" + op + "\"";
}

std::optional<std::string> apply_step(const Action& action, host::Runtime& rt,
                                      host::HeadlessPlatform& platform) {
    using Result = std::optional<std::string>;
    return std::visit(
        Overloaded{
            [&](const steps::Call& c) -> Result { return call_operation(c, rt); },
            [&](const steps::Click& c) -> Result {
                host::Object* o = rt.find(c.path);
                if (!o) return no_object_at(c.path);
                auto* b = o->get_component<host::Button>();
                if (!b) return "\"" + c.path + "\" has no Button";
                if (!b->click())
                    rt.log().info("(click ignored: button not interactable or not active)");
                return std::nullopt;
            },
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
        },
        action);
}

}  // namespace app
