#pragma once
// How the bot uses a handheld device shown full screen (the phone, the tablet: a
// SmartPhoneManager under Canvas/Devices), through the screen's own buttons, told apart by what
// each calls on the device: it watches the cartoon once, waiting for it to end; it browses the
// pictures, asks to delete the one shown (browsing on past an empty place), confirms, and leaves
// the rest alone once one is gone.
#include <string>

#include "host/runtime.hpp"

class SmartPhoneManager;

namespace app {

class BotDevice {
public:
    /// The devices are looked for under the object at `root`, and their buttons too.
    explicit BotDevice(std::string root = "Canvas/Devices") : root_(std::move(root)) {}

    /// Taps one of the shown device's buttons when it is time to; false when no device is shown
    /// or there is nothing to tap (a cartoon playing, a picture already given away).
    bool use(host::Runtime& rt);
    /// Forgets what was done on the devices: for a new chore or scene.
    void forget();

private:
    bool tap(host::Runtime& rt, SmartPhoneManager& device, std::string_view op);

    std::string root_;
    host::Ref<host::Component> device_;  // the device being used
    double watched_at_ = -1;             // when the cartoon was last started
    int browsed_ = 0;                    // pictures browsed on the device
    std::size_t pictures_ = 0;           // pictures it had when first seen
};

}  // namespace app
