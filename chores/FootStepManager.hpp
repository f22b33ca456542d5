#pragma once
// A trail of footprints shown one after the other, each for a quarter of a second, round and
// round, once StartFootSteps is called.
#include <vector>

#include "host/host.hpp"

class FootStepManager : public host::Component {
public:
    std::vector<host::Ref<host::Object>> FootSteps;

    /// Without footprints in level data, takes the children in order and shows them all.
    void on_create() override;
    void StartFootSteps();
    /// Shows the next footprint for 0.25 s of game time, then starts again with the one after.
    host::Routine ManageFootSteps();

    static void describe(host::TypeBuilder<FootStepManager>& t);

private:
    int stepNo = 0;
};
