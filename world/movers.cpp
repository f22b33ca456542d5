/*
 * Holds the parts of the movers that need no template: decoding and checking their level data, and
 * the gates of a moving tick. While a level is read, the decoder turns a velocity record into a
 * two-part list that FieldTraits::apply later unpacks by position, and axes_problem looks for set
 * flags without an axis object. While the game runs, time_step and axis_for keep no state of their
 * own; the mover passes in its last real time and its mask of reported flags, and both are updated
 * in place.
 */
#include "world/movers.hpp"

#include <nlohmann/json.hpp>

#include "core/Game_Manager.hpp"
#include "core/field_rules.hpp"
#include "host/key_table.hpp"
#include "host/quote.hpp"

namespace movers {

namespace {

/// Hands everything on to the file's sink, naming the record's key in front of each problem.
class KeySink final : public host::CheckSink {
public:
    // Keeps a reference to the inner sink, so it must not outlive it; the decoder makes one per
    // key on the stack.
    KeySink(host::CheckSink& inner, const char* key) : inner_(inner), key_(key) {}
    void error(std::string message) override { inner_.error(key_ + ": " + message); }
    // Lookups and kept text go to the inner sink unchanged, so the indices handed back are the
    // file sink's own; only error messages are altered.
    host::TextSpan keep_text(std::string_view text) override { return inner_.keep_text(text); }
    host::TableIndex need_object(std::string_view id) override { return inner_.need_object(id); }
    host::TableIndex need_component(std::string_view id, const host::TypeInfo& type) override {
        return inner_.need_component(id, type);
    }
    host::TableIndex need_template(std::string_view n) override { return inner_.need_template(n); }
    host::TableIndex need_sprite(std::string_view n) override { return inner_.need_sprite(n); }
    host::TableIndex need_material(std::string_view n) override { return inner_.need_material(n); }
    host::TableIndex check_event(const host::Json& b) override { return inner_.check_event(b); }
    bool check_tag(std::string_view tag) override { return inner_.check_tag(tag); }
    void enter_element(std::size_t index) override { inner_.enter_element(index); }
    void leave_element() override { inner_.leave_element(); }

private:
    host::CheckSink& inner_;
    std::string key_;
};

// A flag the data sets (one it leaves out is false; one the check refused counts as unset).
bool set(const host::ComponentDef& c, const char* flag) {
    const host::FieldValue* v = field_rules::decoded(c, flag);
    const bool* on = v ? std::get_if<bool>(&v->value) : nullptr;
    return on && *on;
}

// An axis field the data leaves out or sets to null (one the check refused has its own problem).
bool unassigned(const host::ComponentDef& c, const char* axis) {
    const host::FieldValue* v = field_rules::decoded(c, axis);
    if (!v) return true;
    const auto* index = std::get_if<host::TableIndex>(&v->value);
    // A value of another kind gives false here, so a refused field isn't reported a second time as
    // missing.
    return index && index->is_none();
}

}  // namespace

// Both part decoders are built once and captured by value, so the returned function doesn't depend
// on this call's locals.
host::FieldCodec::Decode spaced_vector_decoder(host::TypeRegistry& types) {
    return [value = host::FieldTraits<host::Vec3>::decoder(types),
            space = host::FieldTraits<host::Space>::decoder(types)](const host::Json& j,
                                                                    host::CheckSink& sink) {
        static const host::KeyTable keys("a vector and space", {"value", "space"});
        if (!j.is_object()) {
            sink.error("expected {\"value\": [x, y, z], \"space\": \"world\" or \"self\"}, found " +
                       host::shown(j));
            return host::FieldValue{};
        }
        bool ok = true;
        // Unknown keys don't end the check: the loop goes on, so one pass reports every problem in
        // the record.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (keys.find(it.key()) == host::KeyTable::unknown_key) {
                sink.error(keys.unknown(it.key()));
                ok = false;
            }
        // The order is fixed, vector first and then space as an int, because apply reads the parts
        // by index. For {"space": "world"} the first part stays the zero vector and only the
        // second is replaced.
        std::vector<host::FieldValue> parts{{host::Vec3{}}, {static_cast<int>(host::Space::self)}};
        const char* names[] = {"value", "space"};
        const host::FieldCodec::Decode* decoders[] = {&value, &space};
        for (std::size_t k = 0; k < 2; ++k) {
            auto it = j.find(names[k]);
            if (it == j.end()) continue;
            KeySink at_key(sink, names[k]);
            parts[k] = (*decoders[k])(*it, at_key);
            // An empty value (monostate) marks a refused part, and one refused part refuses the
            // whole record.
            ok = ok && !std::holds_alternative<std::monostate>(parts[k].value);
        }
        return ok ? host::FieldValue{std::move(parts)} : host::FieldValue{};
    };
}

float time_step(const host::Clock& clock, bool ignore_timescale, float& last_real_time) {
    // Game time leaves last_real_time untouched. With real time, a last value of 10.0 and a clock
    // at 10.5 give 0.5, and 10.5 is stored.
    if (!ignore_timescale) return static_cast<float>(clock.delta_time());
    const auto now = static_cast<float>(clock.real_time());
    const float dt = now - last_real_time;
    last_real_time = now;
    return dt;
}

bool popup_open(host::Runtime& rt) {
    return Game_Manager::Instance(rt).IsPopup;
}

host::Object* axis_for(const host::Component& mover, const host::Ref<host::Object>& axis, Flag flag,
                       unsigned& reported) {
    if (host::Object* o = axis.get()) return o;
    // One bit per flag: Ry is 4, so its bit is 16, and 4 % 3 = 1 picks Y_Axis. Bits are never
    // cleared here, so an axis object lost again later stays silent.
    if (!(reported & (1u << flag))) {
        reported |= 1u << flag;
        mover.runtime().log().error(mover.type().name + " of " + mover.object().path() + ": " +
                                    flag_names[flag] + " is set but no " + axis_names[flag % 3] +
                                    " object is assigned, so the flag is skipped");
    }
    return nullptr;
}

std::string axes_problem(const host::ObjectDef& object, const std::type_info& type) {
    for (const host::ComponentDef& c : object.components) {
        // Compares the exact type, so a component of a derived type is passed over.
        if (c.type->type != std::type_index(type)) continue;
        for (unsigned axis = 0; axis < 3; ++axis) {
            if (!unassigned(c, axis_names[axis])) continue;
            std::string flags;
            // Axis i is driven by the slide flag i and the turn flag i + 3, for example Mx and Rx
            // for X_Axis.
            for (unsigned f : {axis, axis + 3})
                if (set(c, flag_names[f]))
                    flags += (flags.empty() ? "" : " and ") + std::string(flag_names[f]);
            if (flags.empty()) continue;
            // Flag names have two letters, so a longer text means both flags are set: "Mx" takes
            // "is" and "it", "Mx and Rx" takes "are" and "them".
            return std::string(axis_names[axis]) + ": " + flags +
                   (flags.size() > 2 ? " are" : " is") + " set but no object is assigned for " +
                   (flags.size() > 2 ? "them" : "it") + " to drive";
        }
    }
    return {};
}

}  // namespace movers
