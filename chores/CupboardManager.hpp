#pragma once
// A cupboard: on creation it takes its door's glow options, when the door carries one, into
// _glowOptions. Nothing uses them further yet.
#include "chores/GlowOptions.hpp"
#include "host/host.hpp"

class CupboardManager : public host::Component {
public:
    host::Ref<host::Object> _CupboardDoor;
    /// Replaced on creation by the door's own GlowOptions when it has one.
    host::Ref<GlowOptions> _glowOptions;

    void on_create() override;

    static void describe(host::TypeBuilder<CupboardManager>& t);
};
