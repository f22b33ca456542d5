#include "app/play_loop.hpp"

#include <cmath>
#include <filesystem>

#include "app/play_controls.hpp"
#include "app/play_sidecar.hpp"
#include "app/step_applier.hpp"
#include "core/time_text.hpp"
#include "host/packages/on_screen_joystick.hpp"
#include "host/packages/third_person_camera.hpp"

namespace app {

namespace hw = host::window;

namespace {

/// The step a scenario would apply for what the devices did.
Action step_for(const hw::InputChange& c) {
    switch (c.kind) {
        case hw::InputChange::Kind::axis:
            return steps::Axis{c.name, {as_written(c.value), float_text(c.value)}, {}};
        case hw::InputChange::Kind::key:
            // Going down leaves the optional empty; going up states false.
            return steps::Key{c.name, c.value != 0 ? std::nullopt : std::optional<bool>(false)};
        case hw::InputChange::Kind::press:
            return steps::Press{c.name};
        case hw::InputChange::Kind::release:
            return steps::Release{c.name};
        case hw::InputChange::Kind::click:
            break;
    }
    return steps::Click{c.name};
}

}  // namespace

PlayLoop::PlayLoop(host::Runtime& rt, host::HeadlessPlatform& platform, PlayFrontend& frontend,
                   PlayOptions options, SessionRecording* recording, std::ostream& out,
                   std::ostream& err)
    : rt_(rt),
      platform_(platform),
      frontend_(frontend),
      options_(std::move(options)),
      recording_(recording),
      out_(out),
      err_(err),
      mapping_(options_.mapping) {}

void PlayLoop::take_events(bool& closing, bool& screenshot) {
    // Built for each batch with the current size; a resize within the batch updates it, so later
    // pointer events are matched against the new layout.
    PlayControls controls(rt_, frontend_.drawable_width(), frontend_.drawable_height());
    while (auto e = frontend_.next_event()) {
        if (std::holds_alternative<hw::CloseRequested>(*e)) {
            closing = true;  // what came after it would never be applied
            return;
        }
        if (const auto* r = std::get_if<hw::Resized>(&*e)) {
            // Only the last size of a batch survives to be applied.
            resized_ = {r->width, r->height};
            controls.resize(r->width, r->height);
            continue;
        }
        if (const auto* k = std::get_if<hw::KeyChange>(&*e); k && k->key == hw::Key::f12) {
            // F12 never reaches the mapping, so the game does not see it. Its release must not
            // cancel a request made by a press in the same batch.
            screenshot = screenshot || k->down;
            continue;
        }
        mapping_.handle(*e, controls, rt_.input().multi_touch());
    }
}

void PlayLoop::apply(const Action& action) {
    // What cannot be applied any more (a control whose scene went between down and up) is let
    // go of: it is neither applied nor recorded, so the replay sees what the game saw.
    if (apply_step(action, rt_, platform_)) return;
    if (recording_) recording_->add(rt_.clock().real_time(), action);
}

void PlayLoop::apply_input() {
    if (resized_) {
        const auto [w, h] = *resized_;
        resized_.reset();
        if (w != platform_.screen.width() || h != platform_.screen.height()) {
            nlohmann::json size = nlohmann::json::array({w, h});
            apply(steps::Screen{w, h, size.dump()});
        }
    }
    // A drag is a distance: how much of it one frame's axis carries is the live rig's turn in a
    // frame, which its level data may set.
    if (mapping_.dragging_camera())
        if (const auto rigs = rt_.find_all<host::ThirdPersonCamera>(); !rigs.empty())
            mapping_.set_camera_degrees_per_frame(static_cast<double>(rigs.front()->orbit_speed) *
                                                  options_.frame_time);
    for (const hw::InputChange& c : mapping_.take_changes())
        apply(step_for(c));
}

std::string PlayLoop::next_screenshot_file() {
    // Counting on from the files already there: a new session never writes over an old picture.
    namespace fs = std::filesystem;
    std::error_code ec;
    while (true) {
        ++screenshot_number_;
        fs::path file = fs::path(options_.screenshots) /
                        ("chores-screenshot-" + std::to_string(screenshot_number_) + ".png");
        // Any entry of that name counts as taken, a link that leads nowhere or loops too; and
        // the number is taken when its sidecar's name is, so the pair always belongs together.
        if (fs::symlink_status(file, ec).type() == fs::file_type::not_found &&
            fs::symlink_status(sidecar_file_of(file.string()), ec).type() ==
                fs::file_type::not_found)
            return file.string();
    }
}

PlayResult PlayLoop::run() {
    PlayResult result;
    const double dt = options_.frame_time;
    const auto most_frames =
        static_cast<std::int64_t>(std::max(1.0, std::floor(options_.max_catch_up / dt)));
    double last = frontend_.seconds();
    double owed = 0;  // real time not yet run as logic frames
    bool ended = false;
    while (!ended) {
        bool closing = false, screenshot = false;
        take_events(closing, screenshot);
        if (closing) break;
        const double now = frontend_.seconds();
        owed += std::max(0.0, now - last);
        last = now;
        std::int64_t due = static_cast<std::int64_t>(std::floor(owed / dt));
        if (due > most_frames) {
            due = most_frames;
            owed = static_cast<double>(due) * dt;
        }
        for (std::int64_t i = 0; i < due && !ended; ++i) {
            const double logic_start = frontend_.seconds();
            apply_input();
            rt_.step(dt);
            owed -= dt;
            ++result.frames;
            if (after_logic_frame) after_logic_frame(rt_);
            result.logic_seconds += frontend_.seconds() - logic_start;
            if (rt_.quit_requested()) {
                result.end = PlayResult::End::quit;
                ended = true;
            } else if (options_.frames && result.frames >= *options_.frames) {
                result.end = PlayResult::End::frames;
                ended = true;
            }
        }
        const std::optional<std::string> held = mapping_.held_control();
        host::render::FrameInput input;
        input.pressed = held ? rt_.find(*held) : nullptr;
        if (const auto stick = mapping_.held_stick()) {
            const host::Object* ring = rt_.find(stick->path);
            const auto* joystick = ring ? ring->get_component<host::OnScreenJoystick>() : nullptr;
            input.knob = joystick ? joystick->Knob.get() : nullptr;
            input.knob_x = stick->x;
            input.knob_y = stick->y;
        }
        std::string file, why;
        if (screenshot) file = next_screenshot_file();
        const double drawing_start = frontend_.seconds();
        const bool shown = frontend_.present(rt_, input, screenshot ? &file : nullptr, why);
        result.drawing_seconds += frontend_.seconds() - drawing_start;
        ++result.drawn;
        if (!shown)
            err_ << "chores play: cannot write the screenshot " << file << ": " << why << "\n";
        else if (screenshot)
            out_ << "screenshot " << file << "\n";
    }
    if (recording_) recording_->end_at(rt_.clock().real_time());
    return result;
}

}  // namespace app
