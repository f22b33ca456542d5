#pragma once
// Slides an object of the world back and forth between -Max and +Max along one of its local axes,
// or spins one at a constant rate, every frame; it stands still while a popup of the game is open.
#include "host/host.hpp"

class ObstacleController : public host::Component {
public:
    struct Vector3andSpace {
        host::Vec3 value;
        host::Space space = host::Space::self;
    };

    /// Rewritten by the tick: units per second, applied in its space.
    Vector3andSpace moveUnitsPerSecond;
    /// Rewritten by the tick: degrees per second about x, y and z, applied in its space.
    Vector3andSpace rotateDegreesPerSecond;
    /// Steps by the real time between moving ticks, whatever the time scale.
    bool ignoreTimescale = false;
    /// The objects the x, y and z flags drive.
    host::Ref<host::Object> X_Axis, Y_Axis, Z_Axis;
    /// The object moved in this tick: the axis object of the last flag handled.
    host::Ref<host::Object> Tranx;
    bool IsMovable = false;
    /// Slide along local x, y or z; the first set one clears the others.
    bool Mx = false, My = false, Mz = false;
    /// Spin about x, y or z; the last set one wins.
    bool Rx = false, Ry = false, Rz = false;
    /// The direction: false towards +Max, true towards -Max.
    bool Toggle = false;
    float Max = 0;
    /// Units per second of a slide, degrees per second of a spin.
    float Speed = 0;

    void on_create() override;
    void on_tick() override;

    static void describe(host::TypeBuilder<ObstacleController>& t);

private:
    float m_LastRealTime = 0;
    unsigned reported_ = 0;  // flags whose missing axis object was logged
};
