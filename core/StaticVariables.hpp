#pragma once
// Process-wide flags read by the ad mediator, and the test-level switch of the scene that carries
// this component.
#include <string>

#include "host/host.hpp"

class StaticVariables : public host::Component {
public:
    static inline bool Is_Level_Complete = false;
    static inline bool IsCaseCompleted = false;
    static inline int Level_ID = 0;
    static inline bool Is_Interstitial_Avalible = false;
    static inline std::string RateUS_NewShow_Pref = "DontShowMeAgain";

    bool Is_Testing = false;
    /// 1-based number of the level to test.
    int Testing_id = 0;

    void on_create() override;

    static void describe(host::TypeBuilder<StaticVariables>& t);
};
