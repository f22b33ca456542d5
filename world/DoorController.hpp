#pragma once
// Swings a door open about its vertical axis every frame until the y component of its local
// rotation quaternion reaches Max_Rot (0.7071 is a quarter turn from closed); it stands still
// while a popup of the game is open. Its other flags only rewrite its velocity records.
#include "host/host.hpp"

class DoorController : public host::Component {
public:
    struct Vector3andSpace {
        host::Vec3 value;
        host::Space space = host::Space::self;
    };

    Vector3andSpace moveUnitsPerSecond;
    /// The door turns Y_Axis in this record's space.
    Vector3andSpace rotateDegreesPerSecond;
    bool ignoreTimescale = false;
    host::Ref<host::Object> X_Axis, Y_Axis, Z_Axis;
    host::Ref<host::Object> Tranx;
    bool IsMovable = false;
    bool Mx = false, My = false, Mz = false;
    bool Rx = false, Ry = false, Rz = false;
    /// The direction: false opening (positive), true the other way.
    bool State = false;
    /// The slide flags' limit.
    float Max_Pos = 0;
    /// A quaternion component, not an angle: the door stops once it has turned 2 * asin(Max_Rot)
    /// from closed; 1 or more never stops it.
    float Max_Rot = 0;
    /// Degrees per second of the turn.
    float Speed = 0;

    void on_create() override;
    void on_tick() override;

    static void describe(host::TypeBuilder<DoorController>& t);

private:
    float m_LastRealTime = 0;
    unsigned reported_ = 0;  // flags whose missing axis object was logged
};
