// Audio and the player's music, sound and vibration settings (stored 0 for on).
#include "core/GameManager.hpp"
#include "core/progress_keys.hpp"

namespace {
// Flips an inverted on/off key; returns true when it is now on.
bool toggle(host::SettingsStore& store, std::string_view key) {
    // Any non-zero value counts as off. A stored 1 is replaced by 0 and true comes back, because
    // what was off is now on.
    const bool was_off = store.get_int(key) != 0;
    store.set_int(key, was_off ? 0 : 1);
    return was_off;
}
}  // namespace

// The key is flipped before the last two calls because both read it afresh from the store:
// SettingsStatus picks the sprite from it and playBGMusic starts or stops the sound.
void GameManager::MusicHandler() {
    play_ClickSound();
    const char* msg = toggle(runtime().store(), Keys::Music) ? "Music On" : "Music Off";
    if (modes.Debug) runtime().log().info(msg);
    SettingsStatus();
    playBGMusic();
}

// Switching sound off still clicks once, while switching it on is silent until the next press.
void GameManager::SoundHandler() {
    play_ClickSound();  // with the setting as it was
    const char* msg = toggle(runtime().store(), Keys::Sound) ? "Sound On" : "Sound Off";
    if (modes.Debug) runtime().log().info(msg);
    SettingsStatus();
}

void GameManager::VibrationHandler() {
    // This call also buzzes when vibration is on, so switching vibration off gives one last buzz.
    play_ClickSound();
    const char* msg = toggle(runtime().store(), Keys::Vibration) ? "Vibration On" : "Vibration Off";
    if (modes.Debug) runtime().log().info(msg);
    SettingsStatus();
}

void GameManager::SettingsStatus() {
    host::SettingsStore& store = runtime().store();
    auto show = [&](const host::Ref<host::Button>& toggle_button, std::string_view key,
                    host::Sprite* on, host::Sprite* off) {
        // A toggle with no button or no image is skipped, so the other toggles still get their
        // sprites.
        host::Button* b = toggle_button.get();
        host::Image* img = b ? b->image() : nullptr;
        if (img) img->sprite = store.get_int(key) != 0 ? off : on;
    };
    show(toggles.Music_Menu, Keys::Music, toggles.M_ON, toggles.M_OFF);
    show(toggles.Sound_Menu, Keys::Sound, toggles.S_ON, toggles.S_OFF);
    show(toggles.Vibtate_Menu, Keys::Vibration, toggles.V_ON, toggles.V_OFF);
}

// Sound and vibration are tested separately, so a press can buzz without a click.
void GameManager::play_ClickSound() {
    host::SettingsStore& store = runtime().store();
    if (store.get_int(Keys::Sound) == 0)
        if (auto* c = audio.Click_Sfx.get()) c->play();
    if (store.get_int(Keys::Vibration) == 0) runtime().vibration().vibrate(30);
}

// With music off this stops every audio source found, not just the background track.
void GameManager::playBGMusic() {
    if (runtime().store().get_int(Keys::Music) != 0)
        StopAllAudio();
    else if (auto* m = audio.BG_Music.get())
        m->play();
}

// The Music key decides here, and a null clip is ignored.
void GameManager::Play_Audio(host::AudioSource* Clip) {
    if (runtime().store().get_int(Keys::Music) == 0 && Clip) Clip->play();
}

void GameManager::Stop_Audio(host::AudioSource* Clip) {
    if (Clip) Clip->stop();
}

void GameManager::StopAllAudio() {
    // The list is rebuilt on each call, so sources from an earlier call are neither kept nor
    // listed twice.
    audioState.allAudioSources.clear();
    for (host::AudioSource* a : runtime().find_all<host::AudioSource>())
        audioState.allAudioSources.emplace_back(a);
    for (const auto& a : audioState.allAudioSources)
        if (host::AudioSource* s = a.get()) s->stop();
}

void GameManager::play_Throw() {
    Play_Audio(audio.Throw_Sfx.get());
}
void GameManager::play_Pick() {
    Play_Audio(audio.Pick_Sfx.get());
}
void GameManager::play_Break() {
    Play_Audio(audio.Break_Sfx.get());
}
