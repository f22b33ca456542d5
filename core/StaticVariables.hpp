#pragma once
// The game's shared flags read by the ad mediator, kept once per runtime, and the test-level
// switch of the scene that carries this component.
#include <string>

#include "host/host.hpp"

class StaticVariables : public host::Component {
public:
    // The flags by name; each lives as long as its runtime and is shared by every scene it loads.
    [[nodiscard]] static bool& Is_Level_Complete(host::Runtime& rt) {
        return rt.slot<Shared>().Is_Level_Complete;
    }
    [[nodiscard]] static bool& IsCaseCompleted(host::Runtime& rt) {
        return rt.slot<Shared>().IsCaseCompleted;
    }
    [[nodiscard]] static int& Level_ID(host::Runtime& rt) { return rt.slot<Shared>().Level_ID; }
    [[nodiscard]] static bool& Is_Interstitial_Avalible(host::Runtime& rt) {
        return rt.slot<Shared>().Is_Interstitial_Avalible;
    }
    [[nodiscard]] static std::string& RateUS_NewShow_Pref(host::Runtime& rt) {
        return rt.slot<Shared>().RateUS_NewShow_Pref;
    }

    bool Is_Testing = false;
    /// 1-based number of the level to test.
    int Testing_id = 0;

    void on_create() override;

    static void describe(host::TypeBuilder<StaticVariables>& t);

private:
    struct Shared {
        bool Is_Level_Complete = false;
        bool IsCaseCompleted = false;
        int Level_ID = 0;
        bool Is_Interstitial_Avalible = false;
        std::string RateUS_NewShow_Pref = "DontShowMeAgain";
    };
};
