/*
 * Turns tone commands into samples. The constructor converts the shape's durations into frame
 * counts and per-frame steps, apply() claims or updates entries in a fixed array of voices, and
 * mix() pulls mono chunks through mix_mono() and render(), then clamps them and copies them to
 * each channel. Commands only change voice state, so they are heard from the next mix() on. Voices
 * are freed inside render(), which means that fades and chimes advance only while something keeps
 * mixing.
 */
#include "host/audio/tone_mixer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace host::audio {

namespace {

// Frames mixed at a time: the scratch stays on the stack, and the oscillators are put back on the
// unit circle this often, before rounding can drift their loudness.
constexpr std::size_t chunk_frames = 256;

// Not a number reads as 0, so nothing downstream ever sees one.
float unit(float v) {
    // Both comparisons are false for NaN, so it falls through to 0; std::clamp would hand it back
    // unchanged.
    return v > 0 ? (v < 1 ? v : 1) : 0;
}

// At least one frame, because the constructor divides by some of these counts: a fade of 0 seconds
// becomes a step of 1 rather than a division by zero.
std::uint32_t frames_of(double seconds, int rate) {
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(seconds * rate)));
}

// Writes every whole frame of out from mono chunks of the mix, the same sample in each channel.
template <class Sample, class Convert>
void mix_interleaved(std::span<Sample> out, int channels, Convert convert, auto&& mix_mono) {
    // Below one channel there are no whole frames, so the loop is skipped and the final fill
    // silences all of out.
    const std::size_t per_frame = channels > 0 ? static_cast<std::size_t>(channels) : 0;
    const std::size_t frames = per_frame ? out.size() / per_frame : 0;
    float mono[chunk_frames];
    std::size_t at = 0;
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(chunk_frames, frames - done);
        mix_mono(mono, n);
        for (std::size_t i = 0; i < n; ++i) {
            // Several voices can add up past 1, and the clamp has to come before convert, since
            // the 16-bit conversion has no room above 32767.
            const Sample s = convert(std::clamp(mono[i], -1.0f, 1.0f));
            for (std::size_t c = 0; c < per_frame; ++c)
                out[at++] = s;
        }
        done += n;
    }
    // Seven samples over two channels make three frames, so at ends at 6 and the seventh sample is
    // cleared here.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), Sample{});
}

}  // namespace

float pitch_for_clip(std::string_view clip) {
    // FNV-1a: stable across runs, platforms and library versions, unlike std::hash.
    std::uint32_t h = 2166136261u;
    // Unsigned, so bytes above 127 hash alike whether or not the platform's char is signed.
    for (unsigned char c : clip) {
        h ^= c;
        h *= 16777619u;
    }
    constexpr int pentatonic[] = {0, 2, 4, 7, 9};  // semitones above the octave's C
    constexpr std::uint32_t notes = 3 * std::size(pentatonic);
    const std::uint32_t note = h % notes;
    // The quotient picks the octave and the remainder the note in it: note 14 gives 12 * 2 + 9 =
    // 33 semitones, about 1760 Hz.
    const int semitones = 12 * static_cast<int>(note / std::size(pentatonic)) +
                          pentatonic[note % std::size(pentatonic)];
    constexpr double middle_c = 261.6255653005986;
    return static_cast<float>(middle_c * std::exp2(semitones / 12.0));
}

ToneMixer::ToneMixer(int sample_rate, const ToneShape& shape)
    : sample_rate_(sample_rate), shape_(shape) {
    if (sample_rate < 8000 || sample_rate > 384000)
        throw std::invalid_argument("tone mixer: a sample rate of " + std::to_string(sample_rate) +
                                    " Hz is outside 8000 to 384000");
    chime_frames_ = frames_of(shape_.chime_seconds, sample_rate);
    // With the default shape at 48000 Hz a chime lasts 7200 frames, rises over 240 and falls over
    // 2880; a loop fades over 1440.
    chime_attack_step_ =
        1.0f / static_cast<float>(frames_of(shape_.chime_attack_seconds, sample_rate));
    chime_release_frames_ =
        static_cast<float>(frames_of(shape_.chime_release_seconds, sample_rate));
    loop_fade_step_ = 1.0f / static_cast<float>(frames_of(shape_.loop_fade_seconds, sample_rate));
}

void ToneMixer::apply(std::span<const ToneCommand> commands) {
    for (const ToneCommand& c : commands)
        apply(c);
}

void ToneMixer::apply(const ToneCommand& command) {
    const float gain = unit(command.gain);
    switch (command.kind) {
        case ToneCommand::Kind::chime: {
            // Null when loops hold every voice; the chime is then dropped.
            Voice* v = take_voice();
            if (!v) return;
            *v = Voice{};
            v->live = true;
            v->started = ++started_;
            v->length = chime_frames_;
            v->peak = shape_.chime_level * gain;
            tune(*v, command.pitch_hz);
            return;
        }
        case ToneCommand::Kind::loop: {
            if (command.loop_key == 0) return;
            Voice* v = find_loop(command.loop_key);
            if (!v) {
                v = take_voice();
                if (!v) return;
                *v = Voice{};
                v->live = true;
                v->started = ++started_;
                v->loop_key = command.loop_key;
            }
            v->target = 1;  // a loop fading out comes back from where it is
            v->peak = shape_.loop_level * gain;
            // Commands repeat while a loop plays, so the step is recomputed only for a new pitch.
            // Tuning leaves the phasor where it is, so the wave carries on without a jump.
            if (v->pitch_hz != command.pitch_hz) tune(*v, command.pitch_hz);
            return;
        }
        case ToneCommand::Kind::stop_loop:
            // Only the target changes; render() fades the loop and frees its voice. Key 0 is kept
            // out because find_loop(0) would match a live chime.
            if (Voice* v = command.loop_key ? find_loop(command.loop_key) : nullptr) v->target = 0;
            return;
    }
}

void ToneMixer::set_listener_volume(float volume) {
    listener_volume_ = unit(volume);
}

std::size_t ToneMixer::active_voices() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.live; }));
}

bool ToneMixer::loop_sounding(std::uint64_t loop_key) const {
    return loop_key && std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
               return v.live && v.loop_key == loop_key;
           });
}

ToneMixer::Voice* ToneMixer::find_loop(std::uint64_t key) {
    for (Voice& v : voices_)
        if (v.live && v.loop_key == key) return &v;
    return nullptr;
}

// The voice returned may still hold a chime's state, so callers overwrite it with Voice{} before
// use. Live loops are passed over, even ones fading out.
ToneMixer::Voice* ToneMixer::take_voice() {
    Voice* oldest_chime = nullptr;
    for (Voice& v : voices_) {
        if (!v.live) return &v;
        if (v.loop_key == 0 && (!oldest_chime || v.started < oldest_chime->started))
            oldest_chime = &v;
    }
    return oldest_chime;
}

void ToneMixer::tune(Voice& v, float pitch_hz) {
    // Audible, and well below the rate's limit, so the phasor steps stay meaningful.
    const float top = 0.45f * static_cast<float>(sample_rate_);
    const float hz = std::isfinite(pitch_hz) ? std::clamp(pitch_hz, 20.0f, top) : 440.0f;
    const double step = 2 * std::numbers::pi * hz / sample_rate_;
    // Keeps the pitch as requested, not as clamped, so that apply() recognises a repeated
    // out-of-range request as unchanged.
    v.pitch_hz = pitch_hz;
    v.step_re = static_cast<float>(std::cos(step));
    v.step_im = static_cast<float>(std::sin(step));
}

void ToneMixer::render(Voice& v, float* mono, std::size_t frames) {
    float re = v.re, im = v.im;
    const float sre = v.step_re, sim = v.step_im;
    if (v.loop_key == 0) {
        // The subtraction cannot wrap: a chime is freed as soon as frame reaches length, and only
        // live voices are rendered.
        const std::size_t n = std::min<std::size_t>(frames, v.length - v.frame);
        for (std::size_t i = 0; i < n; ++i) {
            const float at = static_cast<float>(v.frame + i);
            // With the 48000 Hz figures, rise reaches 1 at frame 240 and fall leaves 1 after frame
            // 4320, so the two ramps do not overlap.
            const float rise = std::min(1.0f, at * chime_attack_step_);
            const float fall =
                std::min(1.0f, (static_cast<float>(v.length) - at) / chime_release_frames_);
            mono[i] += v.peak * rise * fall * im;
            // Complex multiplication by the step turns the phasor; im is the sine. The old re is
            // needed for both results, hence the temporary.
            const float next_re = re * sre - im * sim;
            im = re * sim + im * sre;
            re = next_re;
        }
        v.frame += static_cast<std::uint32_t>(n);
        if (v.frame >= v.length) v.live = false;
    } else {
        float env = v.envelope;
        const float target = v.target, step = loop_fade_step_;
        for (std::size_t i = 0; i < frames; ++i) {
            // The min and max stop the envelope exactly on its target, which is what lets the test
            // for 0 after the loop succeed.
            env = env < target ? std::min(target, env + step) : std::max(target, env - step);
            mono[i] += v.peak * env * im;
            const float next_re = re * sre - im * sim;
            im = re * sim + im * sre;
            re = next_re;
        }
        v.envelope = env;
        if (target == 0 && env == 0) v.live = false;
    }
    // Repeated rotation lets rounding change the phasor's length, and with it the loudness, so it
    // is scaled back to 1 after each chunk.
    const float scale = 1.0f / std::sqrt(re * re + im * im);
    v.re = re * scale;
    v.im = im * scale;
}

void ToneMixer::mix_mono(float* mono, std::size_t frames) {
    std::fill(mono, mono + frames, 0.0f);
    for (Voice& v : voices_)
        if (v.live) render(v, mono, frames);
    for (std::size_t i = 0; i < frames; ++i)
        mono[i] *= listener_volume_;
}

void ToneMixer::mix(std::span<float> out, int channels) {
    mix_interleaved(
        out, channels, [](float s) { return s; },
        [this](float* mono, std::size_t n) { mix_mono(mono, n); });
}

void ToneMixer::mix(std::span<std::int16_t> out, int channels) {
    mix_interleaved(
        out, channels, [](float s) { return static_cast<std::int16_t>(std::lrint(s * 32767.0f)); },
        [this](float* mono, std::size_t n) { mix_mono(mono, n); });
}

}  // namespace host::audio
