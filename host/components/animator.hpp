#pragma once
// An animator: the parameters that drive its object's animation state machine. Headless it keeps
// the parameters (bools, integers, floats, triggers by name) and a list of every call it was
// given, so tests and the state dump can read what the game told it; a window front-end plays the
// clips. The flag that pauses it is the component's own enabled flag.
//
// Setting a parameter takes two arguments, which named operations cannot (they take at most one),
// so code calls set_bool / set_integer / set_float; level data may name SetTrigger and
// ResetTrigger, and list the bool parameters that start true.
//
// The inverse-kinematics pass: while the animation system works out a pose it calls on_ik of the
// components on its object, in which they may set hand goals and where the head looks. Headless,
// the frame's ik phase is that pass (every live component with on_ik gets it, each frame), and
// evaluate(dt) works out the pose at once: it runs the pass again for the live components with
// on_ik on the animator's own object. The animator keeps what the passes told it last (the goals
// and the look-at), which a window front-end applies to the pose; weights are kept as told, and
// applied clamped to [0, 1] (so 1 or more is full weight).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/component.hpp"
#include "host/math.hpp"
#include "host/type_registry.hpp"

namespace host {

/// The goals of the inverse-kinematics pass that the game sets.
enum class IkGoal { left_hand, right_hand };

/// What the game told the animator about one goal: where it is, how it is turned, and how much
/// of each to apply (as told; applied clamped to [0, 1]).
struct IkGoalState {
    Vec3 position;
    Quat rotation;
    float position_weight = 0;
    float rotation_weight = 0;
    bool told = false;  // anything was set for it
};

/// Where the head looks, and how much.
struct LookAtState {
    Vec3 position;
    float weight = 0;
    bool told = false;
};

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

    // ---- the inverse-kinematics pass ----
    void set_ik_position_weight(IkGoal goal, float weight) { told(goal).position_weight = weight; }
    void set_ik_rotation_weight(IkGoal goal, float weight) { told(goal).rotation_weight = weight; }
    void set_ik_position(IkGoal goal, Vec3 position) { told(goal).position = position; }
    void set_ik_rotation(IkGoal goal, Quat rotation) { told(goal).rotation = rotation; }
    void set_look_at_weight(float weight) {
        look_at_.weight = weight;
        look_at_.told = true;
    }
    void set_look_at_position(Vec3 position) {
        look_at_.position = position;
        look_at_.told = true;
    }
    [[nodiscard]] const IkGoalState& ik_goal(IkGoal goal) const {
        return goals_[static_cast<int>(goal)];
    }
    [[nodiscard]] const LookAtState& look_at() const { return look_at_; }
    /// A weight as the pose takes it: clamped to [0, 1], not a number counting as 0.
    [[nodiscard]] static float applied_weight(float w) { return w > 0 ? (w < 1 ? w : 1) : 0; }

    /// Works out the pose now, advanced by dt seconds (0 refreshes it without advancing; a
    /// negative or not-a-number step counts as 0), running the inverse-kinematics pass of the
    /// components on this object. Asked from inside that pass, or of an animator that is not
    /// active and enabled (a paused one), it is counted, but no pass runs.
    void evaluate(float dt);
    /// Times evaluate() was asked, and the step it was last given (as counted).
    [[nodiscard]] std::uint64_t evaluations() const { return evaluations_; }
    [[nodiscard]] float last_evaluate_step() const { return last_step_; }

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
    IkGoalState& told(IkGoal goal) {
        IkGoalState& g = goals_[static_cast<int>(goal)];
        g.told = true;
        return g;
    }
    IkGoalState goals_[2];
    LookAtState look_at_;
    std::uint64_t evaluations_ = 0;
    float last_step_ = 0;
    bool in_ik_pass_ = false;
};

}  // namespace host
