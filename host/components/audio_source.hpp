#pragma once
// A sound emitter. Headless it keeps only its state (playing or not, how often it started); a
// window front-end plays the clip.
#include <string>

#include "host/component.hpp"
#include "host/type_registry.hpp"

namespace host {

class AudioSource : public Component {
public:
    std::string clip;  // name of the sound file
    bool loop = false;
    bool play_on_create = false;
    float volume = 1.0f;

    void play() {
        playing_ = true;
        ++plays_;
    }
    void stop() { playing_ = false; }
    [[nodiscard]] bool is_playing() const { return playing_; }
    /// How many times play() was called.
    [[nodiscard]] int plays() const { return plays_; }

    void on_create() override {
        if (play_on_create) play();
    }
    void on_disable() override { playing_ = false; }

    static void describe(TypeBuilder<AudioSource>& t) {
        t.field("clip", &AudioSource::clip);
        t.field("loop", &AudioSource::loop);
        t.field("play_on_create", &AudioSource::play_on_create);
        t.field("volume", &AudioSource::volume);
        t.op("Play", &AudioSource::play);
        t.op("Stop", &AudioSource::stop);
    }

private:
    bool playing_ = false;
    int plays_ = 0;
};

}  // namespace host
