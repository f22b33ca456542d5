#pragma once
// The game has no sound files yet, so every sound is a generated tone: a short chime for a one-shot
// source, a soft continuous tone for a looping one. This is the mixer of those tones, with no
// device behind it: it turns tone commands into samples at a given rate, so it can be tested and
// measured sample by sample. Not thread-safe: whoever shares it with an audio thread locks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace host::audio {

/// The pitch of a clip's tone in Hz: a stable hash of its name picks one note of a pentatonic
/// scale over three octaves from middle C (about 262 to 1760 Hz), so any two notes sound well
/// together and the same clip always sounds the same.
[[nodiscard]] float pitch_for_clip(std::string_view clip);

/// What the mixer is asked to do: start a chime, keep a looping tone sounding, or stop one.
struct ToneCommand {
    enum class Kind {
        /// A chime of ToneShape::chime_seconds; it ends by itself.
        chime,
        /// Keep the loop called loop_key sounding at this pitch and gain; starts it when absent.
        /// Sent again and again while its source plays, so a loop the voice cap turned away gets
        /// in once there is room.
        loop,
        /// Fade the loop called loop_key out.
        stop_loop,
    };
    Kind kind = Kind::chime;
    /// Names a loop (never 0); unused for a chime.
    std::uint64_t loop_key = 0;
    float pitch_hz = 440;
    /// The source's volume, 0 to 1 (clamped; not a number reads as 0).
    float gain = 1;
};

/// How the tones sound; the defaults are the game's.
struct ToneShape {
    /// A chime's whole length, its fade-in and its fade-out: short ramps, so nothing clicks.
    double chime_seconds = 0.15;
    double chime_attack_seconds = 0.005;
    double chime_release_seconds = 0.06;
    /// How long a loop takes to fade in when it starts and out when it stops.
    double loop_fade_seconds = 0.03;
    /// Peak level of a chime and of a loop at full volume: the loop is the softer, as music sits
    /// under the effects.
    float chime_level = 0.3f;
    float loop_level = 0.1f;
};

class ToneMixer {
public:
    /// Voices that sound at once. A chime that finds every voice taken replaces the oldest chime;
    /// a loop may replace a chime too, never another loop. So a flood of plays costs no memory and
    /// no more mixing than this many voices.
    static constexpr std::size_t max_voices = 16;

    /// A mixer at sample_rate frames per second (8000 to 384000; std::invalid_argument, naming
    /// the rate, otherwise).
    explicit ToneMixer(int sample_rate, const ToneShape& shape = {});

    void apply(const ToneCommand& command);
    void apply(std::span<const ToneCommand> commands);

    /// Master volume over every voice, 0 to 1 (clamped; not a number reads as 0).
    void set_listener_volume(float volume);
    [[nodiscard]] float listener_volume() const { return listener_volume_; }

    /// Overwrites out with the next frames of the mix, interleaved over `channels` channels (the
    /// same signal in each), in [-1, 1]. Samples past the last whole frame, and all of out when
    /// channels is below 1, are set to silence.
    void mix(std::span<float> out, int channels);
    /// The same mix as 16-bit samples (1.0 is 32767).
    void mix(std::span<std::int16_t> out, int channels);

    /// Voices sounding (a loop fading out still counts).
    [[nodiscard]] std::size_t active_voices() const;
    [[nodiscard]] bool loop_sounding(std::uint64_t loop_key) const;
    [[nodiscard]] int sample_rate() const { return sample_rate_; }

private:
    struct Voice {
        bool live = false;
        std::uint64_t loop_key = 0;  // 0 for a chime
        std::uint64_t started = 0;   // order of starting, for replacing the oldest chime
        // The oscillator: a unit phasor turned by one step per frame (no sine per sample).
        float re = 1, im = 0;
        float step_re = 1, step_im = 0;
        float pitch_hz = 0;
        float peak = 0;  // level * gain
        // A chime's frames so far and in all.
        std::uint32_t frame = 0;
        std::uint32_t length = 0;
        // A loop's fade: its envelope now and where it heads (1 sounding, 0 stopping).
        float envelope = 0;
        float target = 0;
    };

    Voice* find_loop(std::uint64_t key);
    /// A free voice, or the oldest chime when the caller may take one; null when none.
    Voice* take_voice();
    void tune(Voice& v, float pitch_hz);
    /// Adds up to chunk frames of one voice into mono; frees it when it ends.
    void render(Voice& v, float* mono, std::size_t frames);
    /// Mixes up to `frames` frames into mono, the master volume applied.
    void mix_mono(float* mono, std::size_t frames);

    int sample_rate_;
    ToneShape shape_;
    std::uint32_t chime_frames_;
    float chime_attack_step_;  // envelope rise per frame
    float chime_release_frames_;
    float loop_fade_step_;
    float listener_volume_ = 1;
    std::uint64_t started_ = 0;
    std::array<Voice, max_voices> voices_{};
};

}  // namespace host::audio
