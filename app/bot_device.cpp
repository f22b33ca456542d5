#include "app/bot_device.hpp"

#include <algorithm>

#include "app/bot_thumb.hpp"
#include "chores/SmartPhoneManager.hpp"
#include "host/components/widgets.hpp"

namespace app {

namespace {

constexpr const char* devices_path = "Canvas/Devices";
// Simulated seconds a cartoon is given to end before Watch is pressed again (it plays a picture
// a frame, so it ends well within this unless the press was lost).
constexpr double cartoon_wait = 5;
// Pictures browsed before one is given away: a player looks at another before choosing.
constexpr int browse_first = 1;

// The button of the device's screen whose click calls op on the device.
host::Object* button_calling(const SmartPhoneManager& device, std::string_view op) {
    std::vector<host::Button*> buttons;
    device.object().get_components_in_children(buttons);
    for (host::Button* b : buttons)
        for (const host::EventBinding& e : b->on_click.bindings())
            if (e.op && e.op->name == op && e.component.get() == &device) return &b->object();
    return nullptr;
}

bool shows_a_picture(const SmartPhoneManager& device) {
    return std::any_of(device._Dresses.begin(), device._Dresses.end(), [](const auto& d) {
        const host::Object* o = d.get();
        return o && o->active_in_world();
    });
}

}  // namespace

void BotDevice::forget() {
    device_ = nullptr;
    watched_at_ = -1;
    browsed_ = 0;
}

bool BotDevice::tap(host::Runtime& rt, SmartPhoneManager& device, std::string_view op) {
    host::Object* b = button_calling(device, op);
    return b && thumb_click(rt, *b);
}

bool BotDevice::use(host::Runtime& rt) {
    const host::Object* devices = rt.find(devices_path);
    if (!devices || !devices->active_in_world()) return false;
    std::vector<SmartPhoneManager*> shown;
    devices->get_components_in_children(shown);
    if (shown.empty()) return false;
    SmartPhoneManager& device = *shown.front();
    if (device_.get() != &device) {
        forget();
        device_ = host::Ref<host::Component>(&device);
    }
    const double now = rt.clock().real_time();
    if (button_calling(device, "WatchCartoon")) {
        if (watched_at_ >= 0 && now - watched_at_ < cartoon_wait) return false;
        if (!tap(rt, device, "WatchCartoon")) return false;
        watched_at_ = now;
        return true;
    }
    // The confirmation first, while it is up; then browse, and ask to delete a picture shown.
    if (tap(rt, device, "DeleteButton")) return true;
    if ((browsed_ < browse_first || !shows_a_picture(device)) && tap(rt, device, "Next")) {
        ++browsed_;
        return true;
    }
    return tap(rt, device, "DeleteDress");
}

}  // namespace app
