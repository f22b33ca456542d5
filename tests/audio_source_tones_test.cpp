// What a runtime's audio sources ask to be heard, frame by frame: a chime for each new play, a
// loop while a looping source plays and its end however the source stops sounding, and the sound
// device left out (or SDL's dummy and missing drivers, where nothing fails).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/audio/sdl_audio.hpp"
#include "host/audio/source_tones.hpp"
#include "host/host.hpp"

namespace {

using host::audio::pitch_for_clip;
using host::audio::SourceTones;
using host::audio::ToneCommand;
using Kind = ToneCommand::Kind;

// Changes audio sources in a headless runtime and checks the tone commands that follow. One sync()
// stands for one frame's look at the sources, and the tracker remembers earlier looks, so the
// result of a call depends on the calls before it. The device tests at the end use SdlAudio's own
// sync on the same runtime instead of this tracker. The platform is declared before the runtime
// that is built on it, so it outlives it.
class SourceTonesWorld : public ::testing::Test {
protected:
    host::AudioSource& source(const std::string& name, bool looping = false) {
        auto& s = rt.create_object(name).add_component<host::AudioSource>();
        s.clip = name + ".wav";
        s.loop = looping;
        return s;
    }
    // Copies the commands, so a test can keep one frame's result while it asks for the next.
    std::vector<ToneCommand> sync() {
        const auto commands = tones.sync(rt);
        return {commands.begin(), commands.end()};
    }
    static std::vector<Kind> kinds(const std::vector<ToneCommand>& commands) {
        std::vector<Kind> out;
        for (const ToneCommand& c : commands)
            out.push_back(c.kind);
        return out;
    }

    host::HeadlessPlatform platform;
    host::Runtime rt{platform.platform()};
    SourceTones tones;
};

TEST_F(SourceTonesWorld, AOneShotChimesOncePerFrameItWasPlayedIn) {
    host::AudioSource& click = source("Click");
    click.volume = 0.4f;
    EXPECT_TRUE(sync().empty()) << "never played";

    click.play();
    click.play();
    const std::vector<ToneCommand> played = sync();
    // Asserted, not expected, because the lines below index the first command.
    ASSERT_EQ(kinds(played), std::vector{Kind::chime}) << "two plays in one frame, one chime";
    EXPECT_EQ(played[0].pitch_hz, pitch_for_clip("Click.wav"));
    EXPECT_FLOAT_EQ(played[0].gain, 0.4f);
    EXPECT_TRUE(sync().empty()) << "still 'playing', but not played again";

    click.play();
    EXPECT_EQ(kinds(sync()), std::vector{Kind::chime});
}

TEST_F(SourceTonesWorld, ASourcePlayedAtCreationChimesAtTheFirstLook) {
    host::Object& o = rt.create_object("Door");
    // Inactive while the source is added, so that play_on_create is set before the object comes
    // alive. The activation then makes the single play counted below.
    o.set_active(false);
    auto& door = o.add_component<host::AudioSource>();
    door.play_on_create = true;
    o.set_active(true);
    ASSERT_EQ(door.plays(), 1);
    EXPECT_EQ(kinds(sync()), std::vector{Kind::chime});
}

TEST_F(SourceTonesWorld, ALoopSoundsWhileItsSourcePlaysAtAnOctaveBelowItsClip) {
    host::AudioSource& music = source("Music", true);
    music.volume = 0.8f;
    music.play();
    // A loop is asked for again at every look, not only when it starts, so that its present volume
    // goes with it.
    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<ToneCommand> c = sync();
        ASSERT_EQ(kinds(c), std::vector{Kind::loop}) << "frame " << frame;
        // The mixer ignores a loop whose key is 0.
        EXPECT_NE(c[0].loop_key, 0u);
        EXPECT_EQ(c[0].pitch_hz, pitch_for_clip("Music.wav") / 2);
        EXPECT_FLOAT_EQ(c[0].gain, 0.8f);
    }
    music.volume = 0.2f;
    EXPECT_FLOAT_EQ(sync()[0].gain, 0.2f) << "a volume change is heard";
}

// The ways a playing loop stops being heard; each stops its tone once.
struct SilencingCase {
    const char* name;
    // A plain function pointer; the lambdas in the list below convert to it because they capture
    // nothing.
    void (*silence)(host::Runtime&, host::AudioSource&);
    // Whether the tracker drops its record of the source. A source that still exists stays
    // tracked.
    bool forgotten;
};
std::ostream& operator<<(std::ostream& os, const SilencingCase& c) {
    return os << c.name;
}
// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LoopSilencing : public SourceTonesWorld,
                      public ::testing::WithParamInterface<SilencingCase> {};

TEST_P(LoopSilencing, StopsTheLoopOnceAndForgetsOnlyDestroyedSources) {
    host::AudioSource& music = source("Music", true);
    music.play();
    // Kept now, because some cases destroy the source and the stop must still carry this key.
    const std::uint64_t key = sync().at(0).loop_key;

    GetParam().silence(rt, music);
    rt.step(0.02);  // a destroyed source is freed at the frame's end
    const std::vector<ToneCommand> c = sync();
    // Exactly one command: with LoopTurnedOff the source may still be playing, but its old play
    // must not turn into a chime.
    ASSERT_EQ(kinds(c), std::vector{Kind::stop_loop});
    EXPECT_EQ(c[0].loop_key, key);
    EXPECT_TRUE(sync().empty()) << "stopped once";
    EXPECT_EQ(tones.tracked(), GetParam().forgotten ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LoopSilencing,
    ::testing::Values(
        SilencingCase{"Stopped", [](host::Runtime&, host::AudioSource& s) { s.stop(); }, false},
        SilencingCase{"Disabled",
                      [](host::Runtime&, host::AudioSource& s) { s.set_enabled(false); }, false},
        SilencingCase{"ObjectInactive",
                      [](host::Runtime&, host::AudioSource& s) { s.object().set_active(false); },
                      false},
        SilencingCase{"LoopTurnedOff", [](host::Runtime&, host::AudioSource& s) { s.loop = false; },
                      false},
        SilencingCase{"ObjectDestroyed",
                      [](host::Runtime& rt, host::AudioSource& s) { rt.destroy(s.object()); },
                      true},
        SilencingCase{"SourceDestroyed",
                      [](host::Runtime& rt, host::AudioSource& s) { rt.destroy(s); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SourceTonesWorld, PlaysWhileASourceCannotBeHeardAreNotHeardLater) {
    host::AudioSource& pick = source("Pick");
    // A first look while nothing has been played, so the tracker already knows the source when it
    // is disabled.
    sync();
    pick.set_enabled(false);
    pick.play();  // a level's call may reach a disabled source
    EXPECT_TRUE(sync().empty());
    // The play made while disabled must already count as seen; otherwise enabling the source would
    // sound like a new play.
    pick.set_enabled(true);
    EXPECT_TRUE(sync().empty()) << "the play was made while it could not be heard";
    pick.play();
    EXPECT_EQ(kinds(sync()), std::vector{Kind::chime});
}

TEST_F(SourceTonesWorld, ASourceInADestroyedSourcesSlotIsAnotherLoop) {
    host::AudioSource& first = source("Music", true);
    first.play();
    const std::uint64_t old_key = sync().at(0).loop_key;
    rt.destroy(first.object());
    rt.step(0.02);
    rt.step(0.02);  // the slot is free once the memory is
    host::AudioSource& second = source("Music", true);
    second.play();
    const std::vector<ToneCommand> c = sync();
    ASSERT_EQ(c.size(), 2u);
    // The order of the two commands is left open, so each key is sorted by its command's kind.
    std::uint64_t stopped = 0, started = 0;
    for (const ToneCommand& cmd : c)
        (cmd.kind == Kind::stop_loop ? stopped : started) = cmd.loop_key;
    EXPECT_EQ(stopped, old_key);
    // A key made from the slot alone would match the old one, and the new source would pass for
    // the old loop going on.
    EXPECT_NE(started, old_key);
}

// ---- through SDL, with no speaker ----

host::audio::SdlAudioConfig on_driver(const char* driver, int sample_rate = 48000,
                                      int buffer_frames = 512) {
    host::audio::SdlAudioConfig c;
    c.driver = driver;
    c.sample_rate = sample_rate;
    c.buffer_frames = buffer_frames;
    return c;
}

class SdlAudioWithoutSpeaker : public SourceTonesWorld {};

TEST_F(SdlAudioWithoutSpeaker, TheDummyDriverMixesSilentlyAndSaysSo) {
    host::audio::SdlAudio audio(on_driver("dummy"));
    ASSERT_TRUE(audio.device_open()) << audio.problem();
    // problem() can hold text while the device is open, so it cannot serve as the test for
    // failure; device_open() is.
    EXPECT_NE(audio.problem().find("'dummy'"), std::string::npos) << audio.problem();
    EXPECT_GT(audio.sample_rate(), 0);

    host::AudioSource& music = source("Music", true);
    music.play();
    audio.sync(rt);
    EXPECT_EQ(audio.active_voices(), 1u);
    rt.destroy(music.object());
    rt.step(0.02);
    // The voice count is not checked after this, since the moment the fade ends depends on the
    // audio thread.
    audio.sync(rt);  // fades out in the audio thread
}

TEST_F(SdlAudioWithoutSpeaker, TakesTheRuntimesListenerVolumeWhenItIsNotTheRuntimesOutput) {
    host::audio::SdlAudio audio(on_driver("dummy"));
    // This runtime was built on the headless platform, so its volume reaches the SDL output only
    // through sync().
    rt.set_listener_volume(0.25f);
    audio.sync(rt);
    EXPECT_FLOAT_EQ(audio.listener_volume(), 0.25f);
    // Set directly, a value above one is held to one.
    audio.set_listener_volume(4);
    EXPECT_FLOAT_EQ(audio.listener_volume(), 1.0f);
}

// Where nothing can be opened: silence, one reason, and every call still works.
struct NoDeviceCase {
    const char* name;
    host::audio::SdlAudioConfig config;
    // A fragment looked for in problem(), not the whole message.
    const char* reason;
};
std::ostream& operator<<(std::ostream& os, const NoDeviceCase& c) {
    return os << c.name;
}
class SdlAudioWithoutDevice : public SourceTonesWorld,
                              public ::testing::WithParamInterface<NoDeviceCase> {};

TEST_P(SdlAudioWithoutDevice, StaysSilentAndSaysWhy) {
    host::audio::SdlAudio audio(GetParam().config);
    EXPECT_FALSE(audio.device_open());
    EXPECT_NE(audio.problem().find(GetParam().reason), std::string::npos) << audio.problem();
    // Something is played first, so that the zero voices below mean it was dropped, not that there
    // was nothing to hear.
    source("Click").play();
    audio.sync(rt);
    // Comes after sync(), which takes over the runtime's listener volume and would replace this
    // one. The value is kept even with no device.
    audio.set_listener_volume(0.5f);
    EXPECT_FLOAT_EQ(audio.listener_volume(), 0.5f);
    EXPECT_EQ(audio.active_voices(), 0u);
    EXPECT_EQ(audio.sample_rate(), 0);
}

// The last two cases name the driver that opens in the tests above, so their failure comes from
// the rate or the buffer size alone.
INSTANTIATE_TEST_SUITE_P(
    Devices, SdlAudioWithoutDevice,
    ::testing::Values(NoDeviceCase{"NoSuchDriver", on_driver("no-such-driver"), "could not start"},
                      NoDeviceCase{"RateOfZero", on_driver("dummy", 0), "0 Hz"},
                      NoDeviceCase{"TinyBuffer", on_driver("dummy", 48000, 1), "1-frame"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
