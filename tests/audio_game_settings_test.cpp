// What the player hears of the game's own settings: the game controller plays or does not play
// its sources, and the tones follow. The music setting off, the music never sounds; the sound
// setting off, the clicks do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "host/audio/source_tones.hpp"
#include "host/audio/tone_mixer.hpp"
#include "tests/core_controller_world.hpp"

namespace {

// The controller's world, listened to the way the window listens after each logic frame.
class HeardGame : public core_test::ControllerWorld {
protected:
    /// n logic frames, each followed by a look at the sources and a frame's worth of mix.
    void play_frames(int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            listen();
        }
    }
    void listen() {
        mixer.apply(tones.sync(rt));
        std::vector<float> out(rate / 60);
        mixer.mix(out, 1);
        for (float s : out)
            loudest = std::max(loudest, std::fabs(s));
    }

    static constexpr int rate = 48000;
    host::audio::SourceTones tones;
    host::audio::ToneMixer mixer{rate};
    float loudest = 0;
};

struct SettingCase {
    const char* name;
    int music, sound;  // as stored: 0 on, 1 off
    bool music_heard, click_heard;
};
std::ostream& operator<<(std::ostream& os, const SettingCase& c) {
    return os << c.name;
}
class HeardSettings : public HeardGame, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(HeardSettings, TheMusicAndTheClicksSoundOnlyWhenTheirSettingIsOn) {
    const SettingCase& c = GetParam();
    rt.store().set_int(Keys::Music, c.music);
    rt.store().set_int(Keys::Sound, c.sound);
    GameManager& gm = controller();
    play_frames(8);  // the start step plays the music, if it is on
    EXPECT_EQ(mixer.active_voices(), c.music_heard ? 1u : 0u);
    EXPECT_EQ(loudest > 0, c.music_heard);

    gm.play_ClickSound();
    listen();
    EXPECT_EQ(mixer.active_voices(), (c.music_heard ? 1u : 0u) + (c.click_heard ? 1u : 0u));
}

INSTANTIATE_TEST_SUITE_P(Settings, HeardSettings,
                         ::testing::Values(SettingCase{"AllOn", 0, 0, true, true},
                                           SettingCase{"MusicOff", 1, 0, false, true},
                                           SettingCase{"SoundOff", 0, 1, true, false},
                                           SettingCase{"AllOff", 1, 1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeardGame, TurningTheMusicOffFadesItOutAndOnBringsItBack) {
    GameManager& gm = controller();
    play_frames(2);
    ASSERT_EQ(mixer.active_voices(), 1u) << "the music";

    gm.MusicHandler();  // off: its own click, then every source stops
    play_frames(20);    // longer than the click and the fade
    EXPECT_EQ(mixer.active_voices(), 0u);
    loudest = 0;
    play_frames(4);
    EXPECT_EQ(loudest, 0.0f) << "silence while the music is off";

    gm.MusicHandler();  // on again
    play_frames(20);
    EXPECT_EQ(mixer.active_voices(), 1u);
    EXPECT_GT(loudest, 0.0f);
}

}  // namespace
