#include "host/audio/sdl_audio.hpp"

#include <SDL.h>

#include <span>
#include <stdexcept>
#include <string_view>

#include "host/runtime.hpp"

namespace host::audio {

namespace {

// Holds the device's lock for a scope: the audio thread waits at most that long.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

std::string sdl_error() {
    const char* e = SDL_GetError();
    return e && *e ? e : "no reason given";
}

}  // namespace

SdlAudio::SdlAudio() : SdlAudio(SdlAudioConfig{}) {}

SdlAudio::SdlAudio(const SdlAudioConfig& config) {
    open(config);
}

void SdlAudio::open(const SdlAudioConfig& config) {
    if (config.sample_rate < 8000 || config.sample_rate > 384000 || config.buffer_frames < 64 ||
        config.buffer_frames > 16384) {
        problem_ = "sound is off: asked for " + std::to_string(config.sample_rate) + " Hz in " +
                   std::to_string(config.buffer_frames) +
                   "-frame buffers (8000 to 384000 Hz, 64 to 16384 frames)";
        return;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        // The hint only steers this start of the subsystem; it is put back right after.
        if (!config.driver.empty())
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, config.driver.c_str(), SDL_HINT_OVERRIDE);
        const int started = SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (!config.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (started != 0) {
            problem_ = "sound is off: SDL's audio could not start (" + sdl_error() + ")";
            return;
        }
        subsystem_ours_ = true;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string driver_name = driver ? driver : "none";

    SDL_AudioSpec want{};
    want.freq = config.sample_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(config.buffer_frames);
    want.callback = &SdlAudio::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts the format when the device wants another; rate and channels are the mix's own.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        problem_ = "sound is off: no audio device could be opened with SDL's '" + driver_name +
                   "' driver (" + sdl_error() + ")";
        return;
    }
    try {
        mixer_ = std::make_unique<ToneMixer>(have.freq, config.shape);
    } catch (const std::exception& e) {
        SDL_CloseAudioDevice(device);
        problem_ = std::string("sound is off: the device's ") + e.what();
        return;
    }
    mixer_->set_listener_volume(listener_volume_);
    channels_ = have.channels;
    device_ = device;
    if (std::string_view(driver_name) == "dummy" || std::string_view(driver_name) == "disk")
        problem_ = "nothing is heard: SDL's '" + driver_name + "' audio driver plays to no speaker";
    // Opened paused: the mixer is in place before the thread first asks for samples.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_ours_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::fill(void* self, std::uint8_t* stream, int bytes) {
    auto& audio = *static_cast<SdlAudio*>(self);
    // Samples of AUDIO_F32SYS, as asked: SDL hands over a buffer aligned for them.
    const std::span<float> out(reinterpret_cast<float*>(stream),
                               static_cast<std::size_t>(bytes) / sizeof(float));
    audio.mixer_->mix(out, audio.channels_);
}

void SdlAudio::set_listener_volume(float volume) {
    listener_volume_ = volume > 0 ? (volume < 1 ? volume : 1) : 0;
    if (!mixer_) return;
    DeviceLock lock(device_);
    mixer_->set_listener_volume(listener_volume_);
}

void SdlAudio::sync(Runtime& rt) {
    if (&rt.audio() != this && rt.listener_volume() != listener_volume_)
        set_listener_volume(rt.listener_volume());
    if (!mixer_) return;
    // The walk over the world happens outside the lock; only handing the commands over is inside.
    const std::span<const ToneCommand> commands = tones_.sync(rt);
    if (commands.empty()) return;
    DeviceLock lock(device_);
    mixer_->apply(commands);
}

int SdlAudio::sample_rate() const {
    return mixer_ ? mixer_->sample_rate() : 0;
}

std::size_t SdlAudio::active_voices() const {
    if (!mixer_) return 0;
    DeviceLock lock(device_);
    return mixer_->active_voices();
}

}  // namespace host::audio
