// The player's camera settings from config.json: good ones taken, bad ones named with the file
// and the key, and the default kept.
#include <gtest/gtest.h>

#include <sstream>

#include "app/camera_settings.hpp"
#include "host/platform/headless_platform.hpp"

namespace {

// Gives a fresh runtime one camera setting as text, has the settings read into the window's
// mapping, and compares both mapped values and the error text. The setting a case leaves out must
// keep its default, as must one that is refused: 0.3 degrees per pixel and not inverted.
TEST(CameraSettings, AreTakenWhenTheyReadAndNamedWithTheFileWhenNot) {
    struct Case {
        const char* key;
        const char* text;
        double per_pixel;
        bool inverted;
        const char* error;
    };
    const char* per_pixel = "camera_degrees_per_pixel";
    const char* invert = "camera_invert_vertical";
    for (const Case& c : {
             Case{per_pixel, "0.5", 0.5, false, ""},
             Case{invert, "true", 0.3, true, ""},
             Case{invert, "false", 0.3, false, ""},
             Case{per_pixel, "0", 0.3, false,
                  "build.json: settings: camera_degrees_per_pixel: expected degrees more than 0, "
                  "at most 10, found \"0\"\n"},
             Case{per_pixel, "11", 0.3, false, "at most 10, found \"11\"\n"},
             Case{per_pixel, "nan", 0.3, false, "found \"nan\"\n"},
             Case{per_pixel, "0.5deg", 0.3, false, "found \"0.5deg\"\n"},
             Case{invert, "yes", 0.3, false,
                  "build.json: settings: camera_invert_vertical: expected \"true\" or \"false\", "
                  "found \"yes\"\n"},
         }) {
        host::HeadlessPlatform platform;
        host::Runtime rt(platform.platform());
        rt.set_setting(c.key, c.text);
        host::window::MappingSettings m;
        std::ostringstream err;
        // An empty error text marks a good row, so the call must return true there and false in
        // the rest.
        EXPECT_EQ(app::camera_settings_from(rt, "build.json", m, err), *c.error == 0) << c.text;
        EXPECT_DOUBLE_EQ(m.drag_degrees_per_pixel, c.per_pixel) << c.text;
        EXPECT_EQ(m.invert_vertical, c.inverted) << c.text;
        // A good row must print nothing. A bad one is searched for its text anywhere, since some
        // rows give only the tail of the message, such as found "nan".
        if (*c.error == 0)
            EXPECT_EQ(err.str(), "") << c.text;
        else
            EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    }
}

}  // namespace
