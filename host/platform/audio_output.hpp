#pragma once
// What the player hears, as a whole: the master (listener) volume over every sound source. The
// headless form keeps the volume; a window front-end applies it to the mixer.
namespace host {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// In [0, 1]; the runtime clamps before it asks.
    virtual void set_listener_volume(float volume) = 0;
    [[nodiscard]] virtual float listener_volume() const = 0;
};

class HeadlessAudio final : public AudioOutput {
public:
    void set_listener_volume(float v) override { volume = v; }
    [[nodiscard]] float listener_volume() const override { return volume; }

    float volume = 1.0f;
};

}  // namespace host
