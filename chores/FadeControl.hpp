#pragma once
#include "host/host.hpp"

/// Switches its own object off when level data calls it.
class FadeControl : public host::Component {
public:
    void DisableMe();
    void FadeOutTasks();

    static void describe(host::TypeBuilder<FadeControl>& t);
};
