// The tone mixer sample by sample: silence, a chime's shape and end, the source and listener
// volumes, a loop that fades out with its source, the voice cap, the clipping, the channels and
// the pitch a clip's name gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/audio/tone_mixer.hpp"

namespace {

using host::audio::pitch_for_clip;
using host::audio::ToneCommand;
using host::audio::ToneMixer;
using Kind = ToneCommand::Kind;

constexpr int rate = 48000;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

ToneCommand chime(float gain = 1, float hz = 440) {
    return {Kind::chime, 0, hz, gain};
}
ToneCommand loop(std::uint64_t key, float gain = 1, float hz = 220) {
    return {Kind::loop, key, hz, gain};
}
ToneCommand stop(std::uint64_t key) {
    return {Kind::stop_loop, key, 0, 0};
}

/// The next frames of the mix, one channel.
std::vector<float> render(ToneMixer& m, std::size_t frames) {
    std::vector<float> out(frames, 99.0f);  // anything left unwritten shows
    m.mix(out, 1);
    return out;
}
float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s)
        p = std::max(p, std::fabs(v));
    return p;
}
/// The largest step from one sample to the next: a click is a big one.
float largest_step(const std::vector<float>& s) {
    float step = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        step = std::max(step, std::fabs(s[i] - s[i - 1]));
    return step;
}

// ---- one voice ----

TEST(ToneMixer, IsSilentWithNothingPlaying) {
    ToneMixer m(rate);
    EXPECT_EQ(peak(render(m, 1024)), 0.0f);
    m.apply(stop(7));  // stopping what never started changes nothing
    EXPECT_EQ(peak(render(m, 1024)), 0.0f);
    EXPECT_EQ(m.active_voices(), 0u);
}

TEST(ToneMixer, AChimeRisesWithoutAClickAndEndsByItself) {
    ToneMixer m(rate);
    m.apply(chime());
    ASSERT_EQ(m.active_voices(), 1u);
    const std::vector<float> tone = render(m, rate * 15 / 100);  // its whole length
    EXPECT_EQ(tone.front(), 0.0f);
    EXPECT_NEAR(peak(tone), 0.3f, 0.01f);
    // A 440 Hz sine of 0.3 moves at most 0.3 * 2 pi 440 / 48000 a sample; the ramps add little.
    EXPECT_LT(largest_step(tone), 0.02f);
    EXPECT_LT(std::fabs(tone.back()), 0.001f) << "it fades out rather than stops";
    EXPECT_EQ(m.active_voices(), 0u);
    EXPECT_EQ(peak(render(m, 1024)), 0.0f);
}

// The source's volume and the listener's, against a chime at full volume.
struct VolumeCase {
    const char* name;
    float listener, source, scale;
};
std::ostream& operator<<(std::ostream& os, const VolumeCase& c) {
    return os << c.name;
}
class ToneMixerVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(ToneMixerVolume, ScalesEverySample) {
    const VolumeCase& c = GetParam();
    ToneMixer full(rate), scaled(rate);
    full.apply(chime());
    scaled.set_listener_volume(c.listener);
    scaled.apply(chime(c.source));
    const std::vector<float> a = render(full, 4096), b = render(scaled, 4096);
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(b[i], a[i] * c.scale, 1e-6f) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Volumes, ToneMixerVolume,
                         ::testing::Values(VolumeCase{"Full", 1, 1, 1},
                                           VolumeCase{"ListenerHalf", 0.5f, 1, 0.5f},
                                           VolumeCase{"ListenerSilent", 0, 1, 0},
                                           VolumeCase{"SourceHalf", 1, 0.5f, 0.5f},
                                           VolumeCase{"BothHalf", 0.5f, 0.5f, 0.25f},
                                           VolumeCase{"SourceAboveOneIsFull", 1, 3, 1},
                                           VolumeCase{"ListenerAboveOneIsFull", 2, 1, 1},
                                           VolumeCase{"NegativeSourceIsSilent", 1, -1, 0},
                                           VolumeCase{"SourceNotANumberIsSilent", 1, nan, 0},
                                           VolumeCase{"ListenerNotANumberIsSilent", nan, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToneMixer, TheListenerVolumeAppliesToWhatIsAlreadySounding) {
    ToneMixer m(rate);
    m.apply(loop(1));
    render(m, rate / 10);  // past the fade-in
    const float before = peak(render(m, 2048));
    m.set_listener_volume(0.5f);
    EXPECT_NEAR(peak(render(m, 2048)), before / 2, 1e-3f);
    m.set_listener_volume(0);
    EXPECT_EQ(peak(render(m, 2048)), 0.0f);
    EXPECT_EQ(m.active_voices(), 1u) << "silenced, not stopped";
}

TEST(ToneMixer, ALoopSoundsUntilItsSourceStopsAndThenFadesOut) {
    ToneMixer m(rate);
    m.apply(loop(5));
    const std::vector<float> first = render(m, rate);  // far past a chime's length
    EXPECT_EQ(first.front(), 0.0f);
    EXPECT_NEAR(peak(std::vector<float>(first.end() - 4800, first.end())), 0.1f, 0.005f)
        << "still sounding after a second";
    EXPECT_TRUE(m.loop_sounding(5));

    m.apply(loop(5));  // asked again while playing: it goes on, not restarts
    m.apply(stop(5));
    EXPECT_EQ(m.active_voices(), 1u) << "it fades, so it still sounds for a moment";
    const std::vector<float> fade = render(m, rate / 20);
    EXPECT_LT(largest_step(fade), 0.01f) << "no click at the stop";
    EXPECT_FALSE(m.loop_sounding(5));
    EXPECT_EQ(m.active_voices(), 0u);
    EXPECT_EQ(peak(render(m, 1024)), 0.0f);
}

TEST(ToneMixer, ALoopFollowsItsSourcesVolumeAndComesBackWhileFading) {
    ToneMixer m(rate);
    m.apply(loop(3, 1));
    render(m, rate / 10);
    m.apply(loop(3, 0.5f));
    EXPECT_NEAR(peak(render(m, 2048)), 0.05f, 0.002f);

    m.apply(stop(3));
    render(m, 480);  // part of the fade
    m.apply(loop(3, 0.5f));
    render(m, rate / 10);
    EXPECT_TRUE(m.loop_sounding(3));
    EXPECT_EQ(m.active_voices(), 1u) << "the same voice, not a second one";
    EXPECT_NEAR(peak(render(m, 2048)), 0.05f, 0.002f);
}

TEST(ToneMixer, ALoopWithoutAKeyIsIgnored) {
    ToneMixer m(rate);
    m.apply(loop(0));
    EXPECT_EQ(m.active_voices(), 0u);
}

// ---- many voices ----

TEST(ToneMixer, AFloodOfChimesKeepsToTheVoiceCap) {
    ToneMixer m(rate);
    for (int i = 0; i < 10000; ++i)
        m.apply(chime());
    EXPECT_EQ(m.active_voices(), ToneMixer::max_voices);
    const std::vector<float> mix = render(m, 4096);
    EXPECT_LE(peak(mix), 1.0f);
}

TEST(ToneMixer, LoopsTakeTheOldestChimesPlaceButNeverAnotherLoops) {
    ToneMixer m(rate);
    for (std::uint64_t key = 1; key < ToneMixer::max_voices; ++key)
        m.apply(loop(key));
    m.apply(chime());
    m.apply(chime());  // takes the first chime's place: the last free voice went to the first
    EXPECT_EQ(m.active_voices(), ToneMixer::max_voices);

    m.apply(loop(100));  // in place of the remaining chime
    EXPECT_TRUE(m.loop_sounding(100));
    m.apply(loop(101));  // turned away: every voice is a loop
    EXPECT_FALSE(m.loop_sounding(101));
    m.apply(chime());  // turned away as well
    for (std::uint64_t key = 1; key < ToneMixer::max_voices; ++key)
        EXPECT_TRUE(m.loop_sounding(key)) << "loop " << key;

    m.apply(stop(1));
    render(m, rate / 10);
    m.apply(loop(101));  // asked again, now that there is room
    EXPECT_TRUE(m.loop_sounding(101));
}

TEST(ToneMixer, EveryVoiceAtFullVolumeClipsAtOneAndNeverGivesNotANumber) {
    // Two mixers fed the same: one gives floats, the other 16-bit samples.
    ToneMixer f(rate), s(rate);
    for (ToneMixer* m : {&f, &s}) {
        for (std::uint64_t key = 1; key <= ToneMixer::max_voices; ++key)
            m->apply(loop(key, 1, 110.0f * static_cast<float>(key % 3 + 1)));
        m->apply(loop(2, 1, nan));  // pitches that mean nothing still give a tone
        m->apply(loop(3, 1, inf));
        m->apply(loop(4, 1, -50));
    }
    std::vector<float> floats(2 * rate);
    std::vector<std::int16_t> shorts(2 * rate);
    f.mix(floats, 2);
    s.mix(shorts, 2);
    bool clipped = false;
    for (std::size_t i = 0; i < floats.size(); ++i) {
        ASSERT_TRUE(std::isfinite(floats[i])) << "sample " << i;
        ASSERT_LE(std::fabs(floats[i]), 1.0f) << "sample " << i;
        ASSERT_EQ(shorts[i], static_cast<std::int16_t>(std::lrint(floats[i] * 32767.0f)))
            << "sample " << i;
        clipped = clipped || std::fabs(floats[i]) == 1.0f;
    }
    EXPECT_TRUE(clipped) << "sixteen loops at full volume add up past one";
}

// ---- the buffer ----

TEST(ToneMixer, WritesTheSameSignalToEveryChannelAndSilencesAPartialFrame) {
    ToneMixer mono(rate), stereo(rate);
    mono.apply(chime());
    stereo.apply(chime());
    const std::vector<float> one = render(mono, 1000);
    std::vector<float> two(2001, 99.0f);  // 1000 frames and one sample more
    stereo.mix(two, 2);
    for (std::size_t i = 0; i < one.size(); ++i) {
        ASSERT_EQ(two[2 * i], one[i]) << "frame " << i;
        ASSERT_EQ(two[2 * i + 1], one[i]) << "frame " << i;
    }
    EXPECT_EQ(two.back(), 0.0f);
}

TEST(ToneMixer, NoChannelsGivesSilenceAndMixesNothing) {
    ToneMixer m(rate);
    m.apply(chime());
    std::vector<float> out(64, 99.0f);
    m.mix(out, 0);
    EXPECT_EQ(peak(out), 0.0f);
    EXPECT_EQ(m.active_voices(), 1u);
}

TEST(ToneMixer, RefusesARateItCannotMixAtAndNamesIt) {
    for (int bad : {0, -44100, 7999, 400000}) {
        try {
            ToneMixer m(bad);
            ADD_FAILURE() << bad << " Hz was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(std::to_string(bad)), std::string::npos)
                << e.what();
        }
    }
    EXPECT_NO_THROW(ToneMixer(8000));
    EXPECT_NO_THROW(ToneMixer(384000));
}

// ---- pitch ----

TEST(ToneMixerPitch, AClipAlwaysGetsTheSameNoteOfAPleasantRange) {
    std::set<float> notes;
    for (int i = 0; i < 200; ++i) {
        const std::string clip = "clip" + std::to_string(i) + ".wav";
        const float hz = pitch_for_clip(clip);
        EXPECT_EQ(hz, pitch_for_clip(clip));
        EXPECT_GE(hz, 261.0f) << clip;
        EXPECT_LE(hz, 1761.0f) << clip;
        notes.insert(hz);
    }
    EXPECT_EQ(notes.size(), 15u) << "three octaves of five notes, every one used";
    EXPECT_EQ(pitch_for_clip("Click.wav"), pitch_for_clip(std::string("Click.wav")));
    EXPECT_GE(pitch_for_clip(""), 261.0f);
}

TEST(ToneMixerPitch, TheToneSoundsAtThePitchAsked) {
    for (float hz : {220.0f, 440.0f, 1318.5f}) {
        ToneMixer m(rate);
        m.apply(loop(1, 1, hz));
        const std::vector<float> s = render(m, rate);  // one second
        int rising = 0;
        for (std::size_t i = 1; i < s.size(); ++i)
            rising += s[i - 1] < 0 && s[i] >= 0;
        EXPECT_NEAR(rising, hz, hz * 0.01f) << hz << " Hz";
    }
}

}  // namespace
