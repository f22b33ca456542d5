// An image fade: its alpha goes from `from` to `to` over its game-time duration each time the
// object is switched on, and its end event fires once per fade.
#include <gtest/gtest.h>

#include "host/components/image_fade.hpp"
#include "host/components/widgets.hpp"
#include "host/platform/headless_platform.hpp"
#include "host/runtime.hpp"

namespace {

class Fade : public ::testing::Test {
protected:
    Fade() {
        image = &screen.add_component<host::Image>();
        fade = &screen.add_component<host::ImageFade>();
        // The end switches something off: here a marker, to count the ends.
        fade->on_done.add_set_active(marker, false);
    }
    /// Runs whole 0.1 s frames.
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            rt.step(0.1);
    }

    host::HeadlessPlatform platform;
    host::Runtime rt{platform.platform()};
    host::Object& screen = rt.create_object("FadeIn");
    host::Object& marker = rt.create_object("Marker");
    host::Image* image = nullptr;
    host::ImageFade* fade = nullptr;
};

TEST_F(Fade, LiftsOverItsDurationEndsOnceAndStartsAgainWhenShownAgain) {
    EXPECT_FLOAT_EQ(image->color.a, 1);
    run(5);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-4);
    EXPECT_TRUE(marker.active_self());
    run(5);
    EXPECT_FLOAT_EQ(image->color.a, 0);
    EXPECT_FALSE(marker.active_self());

    marker.set_active(true);
    run(3);
    EXPECT_TRUE(marker.active_self()) << "the end fires once per fade";
    screen.set_active(false);
    screen.set_active(true);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    run(10);
    EXPECT_FALSE(marker.active_self());
}

TEST_F(Fade, NoDurationEndsInTheFirstFrame) {
    fade->duration = 0;
    fade->from = 0;
    fade->to = 0.8f;
    screen.set_active(false);
    screen.set_active(true);
    run(1);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
    EXPECT_FALSE(marker.active_self());
}

}  // namespace
