#pragma once
// What every destination of the house does when something enters its volume: a holdable object
// (its collider tagged "Weapon") that lies free is counted by its kind; then every kind whose
// count has reached its target fires its OnMax event, on every entry of a holdable, counted or
// not. Each destination says which kinds it wants and how it treats an object's DropedOnce.
#include <string_view>
#include <vector>

#include "chores/vWeaponConstrain.hpp"
#include "host/host.hpp"

class DropZone : public host::Component {
public:
    /// The tag of what a destination counts: a holdable object.
    static constexpr std::string_view holdable_tag = "Weapon";

    void on_trigger_enter(host::Collider& other) override;

    /// What every destination declares: the tag it compares, and that it needs a trigger
    /// collider to hear anything. Each destination's describe takes it over with base<DropZone>().
    static void describe(host::TypeBuilder<DropZone>& t);

    /// The Name of the holdables whose count fires event (one of this destination's OnMax
    /// events); empty for any other event. The task guide reads it to know what goes here.
    [[nodiscard]] std::string_view kind_fired_by(const host::Event& event);

protected:
    /// How a destination treats the DropedOnce of what it counts.
    enum class Once {
        untouched,   // counts on every entry, leaves the flag alone
        marks,       // counts on every entry and sets the flag
        counts_once  // counts only what no destination has marked yet, and marks it
    };
    struct Rules {
        Once once = Once::untouched;
        bool chatty = false;      // logs "drop detected", "constrain found" and "+DropedOnce+"
        bool tells_free = false;  // logs "isDroped" too
    };
    /// One wanted kind: the holdables of that Name, its event, its target and its counter.
    struct Wanted {
        std::string_view kind;
        host::Event* on_max;
        int max;
        int* count;
    };

    explicit DropZone(Rules rules) : rules_(rules) {}

    /// The kinds, in the order their targets are tested.
    virtual std::vector<Wanted> wanted() = 0;
    /// A holdable lying free has entered, before it is counted.
    virtual void free_entered(host::Object& /*thing*/) {}

    /// The holdable behind a "Weapon" collider when it lies free, else null.
    [[nodiscard]] static vWeaponConstrain* lying_free(host::Collider& other);

private:
    void count(vWeaponConstrain& w);
    void log(std::string_view line);

    Rules rules_;
};
