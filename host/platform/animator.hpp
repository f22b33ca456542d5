#pragma once
// An animator: the parameters that drive its object's animation state machine. Headless it keeps
// the parameters (bools, integers, floats, triggers by name) and a list of every call it was
// given, so tests and the state dump can read what the game told it; a window front-end plays the
// clips. The flag that pauses it is the component's own enabled flag.
//
// Setting a parameter takes two arguments, which named operations cannot (they take at most one),
// so code calls set_bool / set_integer / set_float; level data may name SetTrigger and
// ResetTrigger, and list the bool parameters that start true.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/component.hpp"
#include "host/type_registry.hpp"

namespace host {

class Animator : public Component {
public:
    /// Bool parameters that are true from creation.
    std::vector<std::string> bools_on;

    void set_bool(std::string_view name, bool v) {
        bools_[std::string(name)] = v;
        note("set_bool", name, v ? "true" : "false");
    }
    void set_integer(std::string_view name, int v) {
        ints_[std::string(name)] = v;
        note("set_integer", name, std::to_string(v));
    }
    void set_float(std::string_view name, float v) {
        floats_[std::string(name)] = v;
        note("set_float", name, std::to_string(v));
    }
    /// Sets the trigger until the state machine consumes it or it is reset.
    void set_trigger(const std::string& name) {
        triggers_[name] = true;
        note("set_trigger", name, {});
    }
    void reset_trigger(const std::string& name) {
        triggers_[name] = false;
        note("reset_trigger", name, {});
    }

    /// A parameter never set reads false, 0 or 0.0.
    [[nodiscard]] bool get_bool(std::string_view name) const { return read(bools_, name, false); }
    [[nodiscard]] int get_integer(std::string_view name) const { return read(ints_, name, 0); }
    [[nodiscard]] float get_float(std::string_view name) const { return read(floats_, name, 0.0f); }
    [[nodiscard]] bool trigger_set(std::string_view name) const {
        return read(triggers_, name, false);
    }
    /// What a state machine does with a trigger: true if it was set, and it is no longer.
    bool consume_trigger(std::string_view name) {
        auto it = triggers_.find(name);
        if (it == triggers_.end() || !it->second) return false;
        it->second = false;
        return true;
    }

    /// Every call in order, written "set_bool(Walk, true)", "set_trigger(Pick)".
    [[nodiscard]] const std::vector<std::string>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }

    void on_create() override {
        for (const std::string& name : bools_on)
            bools_[name] = true;
    }

    static void describe(TypeBuilder<Animator>& t) {
        t.field("bools_on", &Animator::bools_on);
        t.op("SetTrigger", &Animator::set_trigger);
        t.op("ResetTrigger", &Animator::reset_trigger);
    }

private:
    template <class V>
    using Table = std::map<std::string, V, std::less<>>;

    template <class V>
    static V read(const Table<V>& table, std::string_view name, V def) {
        auto it = table.find(name);
        return it == table.end() ? def : it->second;
    }
    void note(std::string_view what, std::string_view name, const std::string& value) {
        std::string line(what);
        line += '(';
        line += name;
        if (!value.empty()) line += ", " + value;
        line += ')';
        calls_.push_back(std::move(line));
    }

    Table<bool> bools_;
    Table<int> ints_;
    Table<float> floats_;
    Table<bool> triggers_;
    std::vector<std::string> calls_;
};

}  // namespace host
