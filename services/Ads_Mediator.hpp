#pragma once
// The long-lived ad mediator, reached through its static instance. Every caller skips its call
// while no live mediator exists, so the game runs without one.
#include "host/host.hpp"

class Ads_Mediator : public host::Component {
public:
    static inline host::Ref<Ads_Mediator> Ads_Mediator_instance;

    virtual void LevelStart_Event(int /*Level_ID*/, int /*Day_ID*/) {}
    virtual void LevelComplete_Event(int /*Level_ID*/, int /*Day_ID*/) {}
    virtual void Show_Interstitial() {}

    void on_destroy() override {
        if (Ads_Mediator_instance.get() == this) Ads_Mediator_instance = nullptr;
    }
};
