#include "app/bot_device.hpp"

#include <algorithm>

#include "app/bot_thumb.hpp"
#include "chores/SmartPhoneManager.hpp"
#include "host/components/widgets.hpp"

namespace app {

namespace {

// Simulated seconds a cartoon is given to end before Watch is pressed again (it plays a picture
// a frame, so it ends well within this unless the press was lost): pressed while it plays, it
// would start a second pass over the same pictures.
constexpr double cartoon_wait = 5;
// Pictures browsed before one is given away: a player looks at another before choosing.
constexpr int browse_first = 1;

// A button under root whose click calls op on the device.
host::Object* button_calling(const host::Object& root, const SmartPhoneManager& device,
                             std::string_view op) {
    std::vector<host::Button*> buttons;
    root.get_components_in_children(buttons);
    for (host::Button* b : buttons)
        for (const host::EventBinding& e : b->on_click.bindings())
            if (e.op && e.op->name == op && e.component.get() == &device) return &b->object();
    return nullptr;
}

std::size_t pictures_left(const SmartPhoneManager& device) {
    return static_cast<std::size_t>(std::count_if(device._Dresses.begin(), device._Dresses.end(),
                                                  [](const auto& d) { return d.get(); }));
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
    pictures_ = 0;
}

bool BotDevice::tap(host::Runtime& rt, SmartPhoneManager& device, std::string_view op) {
    const host::Object* root = rt.find(root_);
    host::Object* b = root ? button_calling(*root, device, op) : nullptr;
    return b && thumb_click(rt, *b);
}

bool BotDevice::use(host::Runtime& rt) {
    const host::Object* root = rt.find(root_);
    if (!root || !root->active_in_world()) return false;
    std::vector<SmartPhoneManager*> shown;
    root->get_components_in_children(shown);
    if (shown.empty()) return false;
    SmartPhoneManager& device = *shown.front();
    if (device_.get() != &device) {
        forget();
        device_ = host::Ref<host::Component>(&device);
        pictures_ = pictures_left(device);
    }
    const double now = rt.clock().real_time();
    if (!device.played_once() && button_calling(*root, device, "WatchCartoon")) {
        if (watched_at_ >= 0 && now - watched_at_ < cartoon_wait) return false;
        if (!tap(rt, device, "WatchCartoon")) return false;
        watched_at_ = now;
        return true;
    }
    if (pictures_ == 0 || pictures_left(device) < pictures_) return false;
    // The confirmation first, while it is up; then browse, and ask to delete a picture shown.
    if (tap(rt, device, "DeleteButton")) return true;
    if ((browsed_ < browse_first || !shows_a_picture(device)) && tap(rt, device, "Next")) {
        ++browsed_;
        return true;
    }
    return tap(rt, device, "DeleteDress");
}

}  // namespace app
