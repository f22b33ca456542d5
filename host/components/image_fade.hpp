#pragma once
// Fades its object's Image from one alpha to another over a time, each time the object is switched
// on, then fires on_done: what an interface clip with an event at its end does (the black screen
// a chore starts under lifts in a second, and its end switches it off).
#include "host/component.hpp"
#include "host/event.hpp"
#include "host/type_registry.hpp"

namespace host {

class ImageFade : public Component {
public:
    float from = 1;
    float to = 0;
    float duration = 1;  // seconds of game time; 0 or less: at once
    Event on_done;

    void on_enable() override;
    void on_tick() override;

    static void describe(TypeBuilder<ImageFade>& t) {
        t.field("from", &ImageFade::from);
        t.field("to", &ImageFade::to);
        t.field("duration", &ImageFade::duration);
        t.field("on_done", &ImageFade::on_done);
    }

private:
    void show(float alpha);
    double elapsed_ = 0;
    bool done_ = false;
};

}  // namespace host
