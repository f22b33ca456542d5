#pragma once
// Hides its own object when level data calls ActiveFalse: at once while the how-to-play guide is
// on, otherwise half a second later.
#include "host/host.hpp"

class self_Destruct : public host::Component {
public:
    void ActiveFalse();
    void ActiveFalseDelay();

    static void describe(host::TypeBuilder<self_Destruct>& t);
};
