#pragma once
// The sound of the window front-end: SDL's default audio device playing the tones of the
// runtime's audio sources (host/audio/source_tones.hpp) through a ToneMixer, mixed in SDL's audio
// thread. It is also the front-end's AudioOutput, so the game's listener volume lands in the mix.
//
// Without a device (no sound card, no usable driver, or SDL's dummy driver) it is silent and says
// why in problem(); everything else works the same and nothing fails.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/audio/source_tones.hpp"
#include "host/audio/tone_mixer.hpp"
#include "host/platform/audio_output.hpp"

namespace host {
class Runtime;
}  // namespace host

namespace host::audio {

/// What SdlAudio asks SDL for; SDL may give another rate, which the mix then follows.
struct SdlAudioConfig {
    /// An SDL audio driver by name ("dummy", "pulseaudio"...); empty for SDL's own choice (which
    /// the SDL_AUDIODRIVER environment variable steers).
    std::string driver;
    int sample_rate = 48000;
    /// Frames per callback: about 10 ms at 48 kHz, short enough that a chime follows its frame.
    int buffer_frames = 512;
    ToneShape shape;
};

class SdlAudio final : public AudioOutput {
public:
    SdlAudio();
    explicit SdlAudio(const SdlAudioConfig& config);
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    /// Closes the device (its thread has stopped when this returns), and SDL's audio subsystem
    /// when this opened it.
    ~SdlAudio() override;

    void set_listener_volume(float volume) override;
    [[nodiscard]] float listener_volume() const override { return listener_volume_; }

    /// Call once after each logic frame: starts and stops the tones the sources ask for. When the
    /// runtime's AudioOutput is another one, its listener volume is taken over too.
    void sync(Runtime& rt);

    /// Why nothing is heard, once, from the opening; empty when the device plays.
    [[nodiscard]] const std::string& problem() const { return problem_; }
    /// A device is open and its thread mixes (SDL's dummy driver included).
    [[nodiscard]] bool device_open() const { return device_ != 0; }
    /// The device's rate; 0 without one.
    [[nodiscard]] int sample_rate() const;
    /// Voices in the mix now (0 without a device).
    [[nodiscard]] std::size_t active_voices() const;

private:
    void open(const SdlAudioConfig& config);
    static void fill(void* self, std::uint8_t* stream, int bytes);

    std::string problem_;
    bool subsystem_ours_ = false;
    std::uint32_t device_ = 0;  // SDL_AudioDeviceID
    int channels_ = 0;
    float listener_volume_ = 1;
    SourceTones tones_;
    // Shared with SDL's audio thread, which holds the device's lock while it mixes: touched from
    // here only under SDL_LockAudioDevice, and only for as long as a few commands take.
    std::unique_ptr<ToneMixer> mixer_;
};

}  // namespace host::audio
