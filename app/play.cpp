#include "app/play.hpp"

#include <chrono>
#include <filesystem>
#include <optional>

#include "app/camera_settings.hpp"
#include "app/game_assembly.hpp"
#include "app/game_runtime.hpp"
#include "app/play_loop.hpp"
#include "app/play_network.hpp"
#include "app/play_sidecar.hpp"
#include "app/session_recording.hpp"
#include "host/audio/sdl_audio.hpp"
#include "host/render/font.hpp"
#include "host/render/frame_drawer.hpp"
#include "host/window/sdl_window.hpp"

namespace app {

namespace {

constexpr const char* command = "chores play: ";

/// The window as the loop sees it: its events and clock, and the drawing on it.
class WindowFrontend final : public PlayFrontend {
public:
    WindowFrontend(host::window::SdlWindow& window, host::render::FrameDrawer& drawer)
        : window_(window), drawer_(drawer) {}

    std::optional<host::window::DeviceEvent> next_event() override { return window_.next_event(); }
    double seconds() override { return window_.seconds(); }
    int drawable_width() override { return window_.drawable_width(); }
    int drawable_height() override { return window_.drawable_height(); }
    bool present(host::Runtime& rt, const host::render::FrameInput& input,
                 const std::string* screenshot, std::string& why) override {
        const int w = window_.drawable_width(), h = window_.drawable_height();
        drawer_.draw(rt, w, h, input);
        // Read back before the swap, while the back buffer still holds this frame.
        // The sidecar first, the picture after it: a script that sees the picture finds what
        // was drawn on it beside it already.
        const bool saved = !screenshot || (write_sidecar(rt, *screenshot, w, h, why) &&
                                           host::render::save_screenshot(*screenshot, w, h, why));
        window_.swap();
        if (!first_shown) first_shown = std::chrono::steady_clock::now();
        return saved;
    }

    /// When the first frame was shown.
    std::optional<std::chrono::steady_clock::time_point> first_shown;

private:
    bool write_sidecar(host::Runtime& rt, const std::string& png, int w, int h, std::string& why) {
        const std::string name = std::filesystem::path(png).filename().string();
        return write_frame_sidecar(png, frame_sidecar(rt, drawer_, w, h, name), why);
    }

    host::window::SdlWindow& window_;
    host::render::FrameDrawer& drawer_;
};

/// Opens the build list's scene on a game of its own with an in-memory store, and tears it down:
/// the level data, the scene number and the network's settings (when it is used) are known good
/// before the window opens or the player's store is touched. The messages are those of `chores
/// run`.
bool check_start(const PlayArgs& args, bool online, std::ostream& err) {
    AssemblyOptions options;
    options.file = args.build_list;
    options.build_list = args.build_list;
    options.configured = [&](host::Runtime& rt) {
        host::window::MappingSettings camera;
        const bool camera_ok = camera_settings_from(rt, args.build_list, camera, err);
        return (!online || PlayNetwork::settings_from(rt, args.build_list, err).has_value()) &&
               camera_ok;
    };
    auto game = GameAssembly::make(options, err);
    return game &&
           open_scene(game->build_list(), game->runtime(), args.build_list, args.scene, err);
}

void print_stats(const PlayResult& r, std::chrono::steady_clock::time_point started,
                 std::optional<std::chrono::steady_clock::time_point> first_shown,
                 std::ostream& out) {
    auto per = [](double seconds, std::int64_t n) {
        return n > 0 ? seconds * 1000 / static_cast<double>(n) : 0.0;
    };
    const double logic = per(r.logic_seconds, r.frames), drawing = per(r.drawing_seconds, r.drawn);
    out << "stats: " << r.frames << " logic frames at " << logic << " ms, " << r.drawn
        << " drawn at " << drawing << " ms";
    if (logic + drawing > 0)
        out << "; the logic's share " << 100 * logic / (logic + drawing) << " %";
    if (first_shown)
        out << "; first frame shown "
            << std::chrono::duration<double, std::milli>(*first_shown - started).count()
            << " ms after the start";
    out << "\n";
}

}  // namespace

int play(const PlayArgs& args, std::ostream& out, std::ostream& err) {
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<RecordingFile> recording_file;
    if (!args.record.empty()) {
        std::string why;
        recording_file = RecordingFile::claim(args.record, why);
        if (!recording_file) {
            err << command << "cannot write the recording " << args.record << ": " << why << "\n";
            return 1;
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(args.screenshots, ec)) {
        err << command << "--screenshots: " << args.screenshots << " is not a folder\n";
        return 1;
    }
    // The font is read before anything opens, so that one that cannot be is said at once.
    std::string font_problem;
    auto font = host::render::Font::open(args.font, font_problem);
    if (!font) {
        err << command << font_problem << "\n";
        return 1;
    }
    // A recorded session stays offline, as its replay is: the network's answers are no part of
    // a recording, and the replay must log what the session did.
    const bool online = !recording_file;
    if (!check_start(args, online, err)) return 1;

    host::window::WindowOptions window_options;
    window_options.width = args.width;
    window_options.height = args.height;
    host::window::OpenFailure failure{};
    std::string why;
    auto window = host::window::SdlWindow::open(window_options, failure, why);
    if (!window) {
        if (failure == host::window::OpenFailure::no_window)
            err << command << "cannot open a window: " << why << "\n";
        else
            err << command << "OpenGL 3.3 (core profile) is not available: " << why << "\n";
        return 1;
    }
    auto drawer = host::render::FrameDrawer::create(std::move(font), why);
    if (!drawer) {
        err << command << why << "\n";
        return 1;
    }
    // The sound, made after the window (so it closes before SDL does) and before the game that
    // plays through it. Without a device the game is silent, and says why once.
    host::audio::SdlAudio sound;
    if (!sound.problem().empty()) err << command << "no sound: " << sound.problem() << "\n";

    // The real network, made before the game that holds it.
    std::optional<PlayNetwork> network;
    if (online) network.emplace();

    AssemblyOptions options;
    options.file = args.build_list;
    options.build_list = args.build_list;
    options.store_file = args.store;
    options.data_folder = args.data;
    options.echo = args.echo;
    options.audio = &sound;
    if (network) {
        options.http = network->slot();
        options.reachability = &network->probe();
        options.configured = [&](host::Runtime& r) {
            return network->connect(r, args.build_list, err);
        };
    }
    auto game = GameAssembly::make(options, err);
    if (!game) return 1;
    host::Runtime& rt = game->runtime();
    // What the store said on opening (a damaged file moved aside) is worth seeing at once.
    if (!args.echo)
        for (const host::LogLine& line : rt.log().lines())
            if (line.level == host::LogLevel::error) err << command << line.text << "\n";
    SessionStart start;
    start.build_list = args.build_list;
    start.scene = args.scene;
    start.store = rt.store().entries();
    start.screen_width = window->drawable_width();
    start.screen_height = window->drawable_height();
    rt.set_load_frames(start.load_frames);
    game->platform().screen.set_size(start.screen_width, start.screen_height);
    if (!open_scene(game->build_list(), rt, args.build_list, args.scene, err)) return 1;

    std::optional<SessionRecording> recording;
    if (recording_file) recording.emplace(start);
    WindowFrontend frontend(*window, *drawer);
    PlayOptions play_options;
    play_options.frame_time = start.frame_time;
    play_options.frames = args.frames;
    play_options.screenshots = args.screenshots;
    // Known good: check_start has read them.
    camera_settings_from(rt, args.build_list, play_options.mapping, err);
    PlayLoop loop(rt, game->platform(), frontend, play_options, recording ? &*recording : nullptr,
                  out, err);
    loop.after_logic_frame = [&sound](host::Runtime& r) { sound.sync(r); };
    const PlayResult result = loop.run();
    if (args.stats) print_stats(result, started, frontend.first_shown, out);
    if (!recording) return 0;
    const std::string text = recording->to_json(args.record).dump(2) + "\n";
    if (!recording_file->write(text, why)) {
        err << command << "cannot write the recording " << args.record << ": " << why << "\n";
        return 1;
    }
    out << "recorded " << recording->steps() << " steps over " << recording->end() << " s in "
        << args.record << "\n";
    return 0;
}

}  // namespace app
