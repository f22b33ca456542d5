// The bot's use of a handheld device, on the example screen of a device that is both a phone and
// a tablet: the cartoon watched with one press, then one dress picture given away (browsing on
// past a place left empty), and nothing more deleted however long the screen stays up.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/bot_device.hpp"
#include "app/bot_thumb.hpp"
#include "app/game_assembly.hpp"
#include "app/game_runtime.hpp"
#include "chores/SmartPhoneManager.hpp"

namespace {

const std::string phone_build = CHORES_SOURCE_DIR "/data/examples/phone_build.json";

class BotDeviceScreen : public ::testing::Test {
protected:
    void SetUp() override {
        app::AssemblyOptions options;
        options.file = options.build_list = phone_build;
        std::ostringstream err;
        game_ = app::GameAssembly::make(options, err);
        ASSERT_TRUE(game_) << err.str();
        ASSERT_TRUE(app::open_scene(game_->build_list(), rt(), phone_build, 0, err)) << err.str();
        step(1);  // the screen up, its pictures sorted
    }

    host::Runtime& rt() { return game_->runtime(); }
    void step(double seconds) {
        for (double t = 0; t < seconds; t += 0.02)
            rt().step(0.02);
    }
    /// The bot looks at the screen every tenth of a second for that long.
    void use_for(double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            device_.use(rt());
            step(0.1);
        }
    }
    [[nodiscard]] bool shown(const char* path) {
        const host::Object* o = rt().find(path);
        return o && o->active_in_world();
    }
    [[nodiscard]] int pictures_left() {
        int n = 0;
        for (const char* p : {"Canvas/Tablet/Red", "Canvas/Tablet/Blue", "Canvas/Tablet/Green"})
            n += rt().find(p) != nullptr;
        return n;
    }
    [[nodiscard]] int logged(std::string_view line) { return rt().log().count(line); }
    void click(const char* path) {
        host::Object* o = rt().find(path);
        ASSERT_TRUE(o && app::thumb_click(rt(), *o)) << path;
    }

    std::unique_ptr<app::GameAssembly> game_;
    app::BotDevice device_{"Canvas"};
};

TEST_F(BotDeviceScreen, WatchesTheCartoonOnceThenGivesOneDressAway) {
    use_for(10);
    EXPECT_TRUE(shown("Canvas/CartoonDone"));
    EXPECT_TRUE(shown("Canvas/DressDeleted"));
    EXPECT_EQ(pictures_left(), 2);
    EXPECT_GE(logged("next"), 1);
    EXPECT_FALSE(shown("Canvas/Tablet/DeletePanel"));
}

TEST_F(BotDeviceScreen, BrowsesOnPastAPlaceLeftEmptyToDeleteAPicture) {
    // A player gave the second picture away already and went back to the first: one step on, the
    // place shows nothing to delete.
    for (const char* control : {"Canvas/Tablet/Next", "Canvas/Tablet/Delete",
                                "Canvas/Tablet/DeletePanel/Yes", "Canvas/Tablet/Previous"}) {
        click(control);
        step(0.1);
    }
    ASSERT_EQ(pictures_left(), 2);
    ASSERT_TRUE(shown("Canvas/Tablet/Red"));
    rt().find("Canvas/DressDeleted")->set_active(false);
    use_for(10);
    EXPECT_TRUE(shown("Canvas/DressDeleted"));
    EXPECT_EQ(pictures_left(), 1);
}

}  // namespace
