#include "host/components/image_fade.hpp"

#include "host/components/widgets.hpp"
#include "host/object.hpp"
#include "host/runtime.hpp"

namespace host {

void ImageFade::show(float alpha) {
    if (Image* image = object().get_component<Image>()) image->color.a = alpha;
}

void ImageFade::on_enable() {
    elapsed_ = 0;
    done_ = false;
    show(from);
}

void ImageFade::on_tick() {
    if (done_) return;
    elapsed_ += runtime().clock().delta_time();
    // A nanosecond short of the end is the end: ten frames of 0.1 s add up to a little under 1.
    const double share = duration > 0 ? (elapsed_ + 1e-9) / duration : 1;
    if (share < 1) {
        show(from + (to - from) * static_cast<float>(share));
        return;
    }
    show(to);
    done_ = true;
    on_done.fire();
}

}  // namespace host
