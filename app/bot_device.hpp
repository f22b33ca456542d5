#pragma once
// How the bot uses a handheld device shown full screen under Canvas/Devices (the phone, the
// tablet), through the device screen's own buttons, told apart by what each calls on the
// device: it watches the cartoon once, waiting for it to end; it browses the pictures once,
// asks to delete the one shown (browsing on past an empty place) and confirms.
#include <string>

#include "host/runtime.hpp"

class SmartPhoneManager;

namespace app {

class BotDevice {
public:
    /// Taps one of the shown device's buttons when it is time to; false when no device is shown
    /// or there is nothing to tap yet (a cartoon playing).
    bool use(host::Runtime& rt);
    /// Forgets what was done on the devices: for a new chore or scene.
    void forget();

private:
    bool tap(host::Runtime& rt, SmartPhoneManager& device, std::string_view op);

    host::Ref<host::Component> device_;  // the device being used
    double watched_at_ = -1;             // when the cartoon was last started
    int browsed_ = 0;                    // pictures browsed on the device
};

}  // namespace app
