#pragma once
// The parking spot: six sensors tell the manager where the parked car is. Four corner sensors
// (ParkingTrigger) feel the car's corner colliders (tagged "Moveable"), a front and a back sensor
// (TriggerFrontBack) its front and rear colliders (tagged "Front" and "Back"). While all six feel
// theirs, the car stands fully inside: the spot turns green and IsOkay is true; otherwise the spot
// is white. OnParked fires each time IsOkay turns true.
#include <span>
#include <string_view>

#include "host/host.hpp"

class ParkingManager : public host::Component {
public:
    // Corner flags, in the order the spot declares them (tNum 1 sets t0, 2 t1, 3 t2, 4 t3).
    bool t1 = false;
    bool t2 = false;
    bool t3 = false;
    bool t0 = false;
    bool tFront = false;
    bool tBack = false;
    bool IsOkay = false;
    /// The visible surface of the spot; its colour goes to a material of its own.
    host::Ref<host::MeshRenderer> ParkRenderer;
    /// Fired each time IsOkay turns true (not in the original spot: the game binds the chore's
    /// sub-task to it).
    host::Event OnParked;

    static constexpr host::Color parked_colour{0, 1, 0, 1};
    static constexpr host::Color empty_colour{1, 1, 1, 1};

    void on_tick() override;

    /// The corner flag that a corner sensor's tNum drives, or null for a tNum outside 1 to 4.
    [[nodiscard]] bool* corner(int tNum);

    /// The spot's own material (null until the first tick with a renderer).
    [[nodiscard]] const host::Material* material() const { return own_material_.get(); }

    static void describe(host::TypeBuilder<ParkingManager>& t);

private:
    void Paint(host::Color c);
    std::unique_ptr<host::Material> own_material_;
};

/// A corner sensor of the spot: while a "Moveable" collider stays inside, the corner flag chosen
/// by tNum (1 to 4) is set; when one leaves, it is cleared.
class ParkingTrigger : public host::Component {
public:
    static constexpr std::string_view corner_tag = "Moveable";

    int tNum = 0;
    host::Ref<ParkingManager> tManager;

    void on_trigger_stay(host::Collider& other) override;
    void on_trigger_exit(host::Collider& other) override;

    static void describe(host::TypeBuilder<ParkingTrigger>& t);

private:
    void Set(const host::Collider& other, bool on);
};

enum class TriggerType { Front = 0, Back = 1 };
std::span<const std::string_view> enum_names(TriggerType);

/// The front or back sensor of the spot: a Front sensor feels the car's collider tagged "Front",
/// a Back sensor the one tagged "Back"; the flag is set on entering and cleared on leaving.
class TriggerFrontBack : public host::Component {
public:
    static constexpr std::string_view front_tag = "Front", back_tag = "Back";

    host::Ref<ParkingManager> manager;
    TriggerType triggerType = TriggerType::Front;

    void on_trigger_enter(host::Collider& other) override;
    void on_trigger_exit(host::Collider& other) override;

    static void describe(host::TypeBuilder<TriggerFrontBack>& t);

private:
    void Set(const host::Collider& other, bool on);
};

/// Registers the course's and the spot's types.
void register_driving_course(host::TypeRegistry& r);
