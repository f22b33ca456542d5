#pragma once
// The headless platform: a double of every service that records what it was asked and answers
// what a test or scenario set. Tests and the scenario runner own one, reach its doubles by their
// own types, and hand platform() to the runtime they make.
#include "host/gui/screen.hpp"
#include "host/log.hpp"
#include "host/platform/app_services.hpp"
#include "host/platform/audio_output.hpp"
#include "host/platform/input.hpp"
#include "host/platform/platform.hpp"
#include "host/store/memory_store.hpp"

namespace host {

class HeadlessPlatform {
public:
    HeadlessPlatform() = default;
    // platform() hands out addresses of the members: a copy would point into its original.
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    Log log;
    MemoryStore store;
    HeadlessAppServices app;
    Input input;
    HeadlessVibration vibration;
    HeadlessAudio audio;
    HeadlessScreen screen;

    /// Every double in its slot; the others stay empty.
    [[nodiscard]] Platform platform() {
        Platform p;
        p.log = &log;
        p.store = &store;
        p.app = &app;
        p.input = &input;
        p.vibration = &vibration;
        p.audio = &audio;
        p.screen = &screen;
        return p;
    }
};

}  // namespace host
