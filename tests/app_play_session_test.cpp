// The play loop driven by synthesized device events on a clock of the test's own: input applied
// between logic frames, a stall not raced through, the session recorded and replayed by
// run_scenario with the same game log.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "app/game_assembly.hpp"
#include "app/game_runtime.hpp"
#include "app/play_loop.hpp"
#include "app/scenario_reader.hpp"
#include "app/session_recording.hpp"
#include "app/transcript.hpp"
#include "app/walk.hpp"
#include "host/components/widgets.hpp"
#include "host/packages/third_person_controller.hpp"
#include "host/render/widget_layout.hpp"
#include "host/store/sqlite_store.hpp"
#include "tests/host_probes.hpp"

namespace {

namespace hw = host::window;

constexpr int width = 1280, height = 720;

/// A display refreshing 60 times a second on its own clock, with what the player does at given
/// times. A pointer event aimed at a control's path lands on the control's centre as laid out
/// when it happens, moved by the event's own x, y. Once the script is done, the window closes.
class ScriptedFrontend final : public app::PlayFrontend {
public:
    struct Action {
        double at;
        hw::DeviceEvent event;
        std::string on;  // a pointer event's control: x, y are its centre's
    };

    ScriptedFrontend(host::Runtime& rt, std::vector<Action> script, double refresh = 1.0 / 60)
        : rt_(rt), script_(script.begin(), script.end()), refresh_(refresh) {}

    std::optional<hw::DeviceEvent> next_event() override {
        if (script_.empty()) return hw::CloseRequested{};
        if (script_.front().at > now_) return std::nullopt;
        Action a = script_.front();
        script_.pop_front();
        if (!a.on.empty()) aim(a);
        return a.event;
    }
    double seconds() override { return now_; }
    int drawable_width() override { return width; }
    int drawable_height() override { return height; }
    bool present(host::Runtime&, const host::render::FrameInput& input, const std::string*,
                 std::string&) override {
        if (input.pressed) pressed_shown = input.pressed->path();
        if (input.knob) knob_shown = {input.knob->path(), input.knob_x, input.knob_y};
        now_ += refresh_;
        ++presented;
        return true;
    }
    int presented = 0;
    std::string pressed_shown;  // the last control drawn pressed
    hw::HeldStick knob_shown;   // the last joystick knob drawn under a thumb

private:
    void aim(Action& a) {
        float x = 0, y = 0;
        for (const host::render::Widget& w : host::render::lay_out_widgets(rt_, width, height))
            if (w.object->path() == a.on) {
                x = w.window_rect.x + w.window_rect.w / 2;
                y = w.window_rect.y + w.window_rect.h / 2;
            }
        ASSERT_NE(x, 0) << "no widget " << a.on;
        std::visit(
            [&](auto& e) {
                if constexpr (requires { e.x; }) {
                    e.x += x;
                    e.y += y;
                }
            },
            a.event);
    }

    host::Runtime& rt_;
    std::deque<Action> script_;
    double refresh_;
    double now_ = 0;
};

/// The game's build list from its menu, on a store in a folder of the test's own.
class PlaySession : public ::testing::Test {
protected:
    void SetUp() override {
        app::AssemblyOptions options;
        options.file = options.build_list = build_list;
        options.store_file = dir.path("progress.db");
        std::ostringstream err;
        game = app::GameAssembly::make(options, err);
        ASSERT_TRUE(game) << err.str();
        host::Runtime& rt = game->runtime();
        // The player's progress so far: the replay must start from it too.
        rt.store().set_int("MyBalance", 120);
        rt.store().set_float("Volume", 0.3f);
        start.build_list = build_list;
        start.store = rt.store().entries();
        start.screen_width = width;
        start.screen_height = height;
        rt.set_load_frames(start.load_frames);
        game->platform().screen.set_size(width, height);
        ASSERT_TRUE(app::open_scene(game->build_list(), rt, build_list, 0, err)) << err.str();
    }

    /// Plays the script, recording; the recording's scenario.
    nlohmann::ordered_json play(std::vector<ScriptedFrontend::Action> script,
                                app::PlayResult* result = nullptr) {
        app::SessionRecording recording(start);
        ScriptedFrontend frontend(game->runtime(), std::move(script));
        std::ostringstream out, err;
        app::PlayLoop loop(game->runtime(), game->platform(), frontend, {}, &recording, out, err);
        const app::PlayResult r = loop.run();
        if (result) *result = r;
        pressed_shown = frontend.pressed_shown;
        EXPECT_EQ(err.str(), "");
        played = log_of(game->runtime());
        // Some of the game's components keep one instance per process: the played game goes
        // before the replay starts one of its own.
        game.reset();
        return recording.to_json(recording_file());
    }

    std::string recording_file() const { return dir.path("session.json"); }

    /// The game's log lines as a transcript shows them.
    static std::vector<std::string> log_of(host::Runtime& rt) {
        std::vector<std::string> lines;
        for (const host::LogLine& l : rt.log().lines())
            lines.push_back(app::stamp(l.time) + (l.level == host::LogLevel::info ? " I " : " E ") +
                            l.text);
        return lines;
    }

    /// Replays the recording headless: its transcript's game log lines (and the whole of it).
    static std::vector<std::string> replay(const nlohmann::ordered_json& doc,
                                           const std::string& file, std::string& transcript) {
        std::vector<std::string> errors;
        auto s = app::read_scenario(nlohmann::json::parse(doc.dump()), file, errors);
        EXPECT_TRUE(s) << (errors.empty() ? "" : errors.front());
        if (!s) return {};
        std::ostringstream out, err;
        EXPECT_EQ(app::run_scenario(*s, out, err), 0) << err.str();
        transcript = out.str();
        std::vector<std::string> lines;
        std::istringstream in(transcript);
        for (std::string line; std::getline(in, line);)
            if (line.size() > 10 &&
                (line.compare(8, 3, " I ") == 0 || line.compare(8, 3, " E ") == 0))
                lines.push_back(line);
        return lines;
    }

    const std::string build_list = CHORES_SOURCE_DIR "/data/build.json";
    host_test::TempDir dir;
    std::unique_ptr<app::GameAssembly> game;
    app::SessionStart start;
    std::string pressed_shown;
    std::vector<std::string> played;  // the played game's log
};

hw::DeviceEvent key(hw::Key k, bool down) {
    return hw::KeyChange{k, down};
}

TEST_F(PlaySession, ARecordedSessionReplaysHeadlessWithTheSameLog) {
    app::PlayResult result;
    const auto doc = play(
        {
            {0.30, hw::PointerDown{}, "Canvas/Menu/Settings"},
            {0.37, hw::PointerUp{}, "Canvas/Menu/Settings"},
            {0.80, hw::PointerDown{}, "Canvas/Settings/Close"},
            {0.81, hw::PointerUp{}, "Canvas/Settings/Close"},
            {1.20, hw::PointerDown{}, "Canvas/Menu/Play"},
            {1.26, hw::PointerUp{}, "Canvas/Menu/Play"},
            // The house: walking with the keys and the stick, the camera dragged, a pad button
            // whose control is hidden under the story panel, the back key.
            {5.00, key(hw::Key::w, true), ""},
            {5.01, key(hw::Key::d, true), ""},
            {5.40, key(hw::Key::w, false), ""},
            {5.50, key(hw::Key::d, false), ""},
            {5.60, hw::PadAxisChange{0, hw::PadAxis::left_x, -0.9f}, ""},
            {5.90, hw::PadAxisChange{0, hw::PadAxis::left_x, 0}, ""},
            {6.00, hw::PointerDown{{}, 700, 200}, ""},
            {6.05, hw::PointerMove{{}, 706, 203}, ""},
            {6.10, hw::PointerMove{{}, 709, 201}, ""},
            {6.12, hw::PointerUp{{}, 709, 201}, ""},
            {6.30, hw::PadButtonChange{0, hw::PadButton::east, true}, ""},
            {6.40, hw::PadButtonChange{0, hw::PadButton::east, false}, ""},
            {6.70, key(hw::Key::escape, true), ""},
            {6.80, key(hw::Key::escape, false), ""},
            {7.50, hw::Resized{1000, 700}, ""},
            {8.00, hw::CloseRequested{}, ""},
        },
        &result);
    EXPECT_EQ(result.end, app::PlayResult::End::closed);

    std::string transcript;
    const auto replayed = replay(doc, recording_file(), transcript);
    EXPECT_EQ(replayed, played) << transcript;
    // The clicks reached the game: the house came up with the balance the store held.
    EXPECT_NE(std::find(played.begin(), played.end(), "   2.380 I MyBalance120"), played.end())
        << transcript;
    for (const char* step :
         {"> click Canvas/Menu/Play", "> axis Vertical value 1", "> axis Horizontal value -0.875",
          "> axis Horizontal_Camera value 0.75", "> key Escape held false", "> screen [1000,700]"})
        EXPECT_NE(transcript.find(step), std::string::npos) << step << "\n" << transcript;
    EXPECT_EQ(transcript.find("-0.0"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("Drop/Press"), std::string::npos) << transcript;
    // Each step applied at a frame boundary, read back as the very time it was written with.
    for (const auto& step : doc["steps"]) {
        const double at = step["at"].get<double>();
        const double frames = at / 0.02;
        EXPECT_NEAR(frames, std::round(frames), 1e-6) << step.dump();
    }
    EXPECT_EQ(doc["store"].dump(), R"({"MyBalance":120,"Volume":0.3})");
}

TEST_F(PlaySession, TheGameQuittingEndsTheSessionAfterItsFrameAndTheReplayQuitsThereToo) {
    app::PlayResult result;
    const auto doc = play(
        {
            {0.5, key(hw::Key::escape, true), ""},
            {0.6, key(hw::Key::escape, false), ""},
            {1.0, hw::PointerDown{{true, 1}, 0, 0}, "Canvas/Exit/Yes"},
            {1.1, hw::PointerUp{{true, 1}, 0, 0}, "Canvas/Exit/Yes"},
            {9.0, hw::CloseRequested{}, ""},
        },
        &result);
    EXPECT_EQ(result.end, app::PlayResult::End::quit);
    EXPECT_LT(doc["end"].get<double>(), 1.2);
    EXPECT_EQ(pressed_shown, "Canvas/Exit/Yes");
    std::string transcript;
    EXPECT_EQ(replay(doc, recording_file(), transcript), played);
    EXPECT_NE(transcript.find("= the game quit"), std::string::npos) << transcript;
}

TEST_F(PlaySession, AStallIsNotRacedThroughAndInputWaitsForAFrameBoundary) {
    // A display far faster than the logic: many draws between two logic frames, and the key
    // pressed between them applies at the next boundary.
    app::SessionRecording recording(start);
    ScriptedFrontend frontend(game->runtime(),
                              {{0.105, key(hw::Key::a, true), ""}, {0.2, hw::CloseRequested{}, ""}},
                              0.001);
    std::ostringstream out, err;
    app::PlayLoop loop(game->runtime(), game->platform(), frontend, {}, &recording, out, err);
    const app::PlayResult r = loop.run();
    EXPECT_GE(r.frames, 9);  // 0.2 s on a clock of 0.001 s steps
    EXPECT_LE(r.frames, 10);
    EXPECT_GT(frontend.presented, 150);
    const auto doc = recording.to_json(recording_file());
    ASSERT_EQ(doc["steps"].size(), 1u);
    // Five frames had run when it came: it applies as the sixth starts.
    EXPECT_DOUBLE_EQ(doc["steps"][0]["at"].get<double>(), 0.1);

    // Ten seconds without a refresh: a quarter of a second of frames, not five hundred.
    ScriptedFrontend stalled(game->runtime(), {{10.5, hw::CloseRequested{}, ""}}, 10.0);
    app::PlayLoop after(game->runtime(), game->platform(), stalled, {}, nullptr, out, err);
    EXPECT_EQ(after.run().frames, 12);
}

TEST_F(PlaySession, FramesEndTheSession) {
    app::PlayOptions options;
    options.frames = 7;
    ScriptedFrontend frontend(game->runtime(), {{60, hw::CloseRequested{}, ""}});
    std::ostringstream out, err;
    app::PlayLoop loop(game->runtime(), game->platform(), frontend, options, nullptr, out, err);
    const app::PlayResult r = loop.run();
    EXPECT_EQ(r.end, app::PlayResult::End::frames);
    EXPECT_EQ(r.frames, 7);
}

TEST_F(PlaySession, TheWindowClosedWhileTheHouseLoadsLosesNoProgress) {
    // Play pressed, and the window closed during the loading screen.
    app::PlayResult result;
    play({{0.5, hw::PointerDown{}, "Canvas/Menu/Play"},
          {0.52, hw::PointerUp{}, "Canvas/Menu/Play"},
          {0.6, hw::CloseRequested{}, ""}},
         &result);
    EXPECT_EQ(result.end, app::PlayResult::End::closed);
    host::Log log;
    host::SqliteStore store(dir.path("progress.db"), log);
    EXPECT_EQ(store.get_int("MyBalance"), 120);
    EXPECT_FLOAT_EQ(store.get_float("Volume"), 0.3f);
}

/// A player at the keyboard and mouse: it looks at the game as a person looks at the screen
/// (where the player stands, which panel is up) and does what a person does about it, through
/// device events only: clicks on the controls it sees, a drag of the camera, and the WASD keys
/// held towards where it wants to go, eight ways as a keyboard can.
class KeyboardPlayer final : public app::PlayFrontend {
public:
    /// One thing to do: click a control once it is shown, drag the camera, walk until within
    /// `within` metres of an object, or stand idle for `within` seconds. A person gives up on a
    /// task after `patience` seconds (a chore's clock running out takes about a minute).
    struct Task {
        enum class Kind { click, drag, walk, idle } kind;
        std::string path;
        float within = 0;
        double patience = 30;
    };

    KeyboardPlayer(host::Runtime& rt, std::vector<Task> tasks)
        : rt_(rt), tasks_(tasks.begin(), tasks.end()) {}

    std::optional<hw::DeviceEvent> next_event() override {
        if (!pending_.empty()) {
            hw::DeviceEvent e = pending_.front();
            pending_.pop_front();
            return e;
        }
        if (looked_ == presented_) return std::nullopt;  // one look a frame shown
        looked_ = presented_;
        if (tasks_.empty()) return hw::CloseRequested{};
        if (now_ - started_ > tasks_.front().patience) {
            failed = "gave up on " + tasks_.front().path;
            if (!covered_by.empty()) failed += ", drawn under " + covered_by;
            return hw::CloseRequested{};
        }
        look(tasks_.front());
        return next_event();
    }
    double seconds() override { return now_; }
    int drawable_width() override { return width; }
    int drawable_height() override { return height; }
    bool present(host::Runtime&, const host::render::FrameInput&, const std::string*,
                 std::string&) override {
        now_ += 1.0 / 60;
        ++presented_;
        return true;
    }
    std::string failed;      // the task it could not finish
    std::string covered_by;  // what took the last tap aimed at a control still to be clicked
    std::vector<std::string> clicked;  // the controls it tapped, each the top one at its centre

private:
    /// A control is known by its path, or as a person knows it, by a button's label: "Start".
    static bool shows(const host::Object& o, const std::string& what) {
        if (o.path() == what) return true;
        const auto* text = o.get_component<host::Text>();
        return text && o.get_component<host::Button>() && '"' + text->text + '"' == what;
    }
    void done() {
        tasks_.pop_front();
        started_ = now_;
    }
    void look(const Task& t) {
        switch (t.kind) {
            case Task::Kind::click: {
                // A person waits for the control to show, then taps it.
                const auto widgets = host::render::lay_out_widgets(rt_, width, height);
                for (const host::render::Widget& w : widgets) {
                    if (!shows(*w.object, t.path)) continue;
                    const float x = w.window_rect.x + w.window_rect.w / 2,
                                y = w.window_rect.y + w.window_rect.h / 2;
                    const host::Object* under = host::render::pointer_target(widgets, x, y);
                    if (under != w.object) {
                        const host::render::Widget* top = host::render::widget_under(widgets, x, y);
                        covered_by = top ? top->object->path() : "nothing";
                        return;
                    }
                    covered_by.clear();
                    clicked.push_back(t.path);
                    pending_ = {hw::PointerDown{{}, x, y}, hw::PointerUp{{}, x, y}};
                    done();
                    return;
                }
                return;
            }
            case Task::Kind::drag:
                pending_ = {hw::PointerDown{{}, 640, 250}, hw::PointerMove{{}, 646, 250},
                            hw::PointerMove{{}, 652, 250}, hw::PointerUp{{}, 652, 250}};
                done();
                return;
            case Task::Kind::walk:
                walk(t);
                return;
            case Task::Kind::idle:
                if (now_ - started_ >= t.within) done();
                return;
        }
    }
    void walk(const Task& t) {
        const host::Object* target = rt_.find(t.path);
        host::Object* player = app::find_player(rt_);
        std::set<hw::Key> wanted;
        if (target && player) {
            const host::Vec3 from = player->transform().position(),
                             to = target->transform().position();
            const float dx = to.x - from.x, dz = to.z - from.z;
            const float distance = std::hypot(dx, dz);
            if (distance <= t.within) {
                done();
            } else {
                const host::Vec3 f =
                    player->get_component<host::ThirdPersonController>()->forward();
                const float ahead = (dx * f.x + dz * f.z) / distance,
                            aside = (dx * f.z - dz * f.x) / distance;
                // A key for each way more than about 22.5 degrees off (eight directions in all);
                // a key held stays held a little longer, as a person's finger does.
                auto want = [&](hw::Key k, float share) {
                    if (share > (held_.count(k) ? 0.2f : 0.45f)) wanted.insert(k);
                };
                want(hw::Key::w, ahead);
                want(hw::Key::s, -ahead);
                want(hw::Key::d, aside);
                want(hw::Key::a, -aside);
            }
        }
        for (hw::Key k : held_)
            if (!wanted.count(k)) pending_.push_back(hw::KeyChange{k, false});
        for (hw::Key k : wanted)
            if (!held_.count(k)) pending_.push_back(hw::KeyChange{k, true});
        held_ = wanted;
    }

    host::Runtime& rt_;
    std::deque<Task> tasks_;
    std::deque<hw::DeviceEvent> pending_;
    std::set<hw::Key> held_;
    double now_ = 0, started_ = 0;
    int presented_ = 0, looked_ = -1;
};

/// The first day's breakfast as a player walks it from the house's start: the stove, the toaster
/// and the table in the kitchen, the level-complete screen's control, then the next chore's story.
std::vector<KeyboardPlayer::Task> breakfast() {
    using T = KeyboardPlayer::Task;
    using K = T::Kind;
    auto walk = [](const char* path, float within) { return T{K::walk, path, within}; };
    return {
        walk("House/Doorways/Kitchen/HallSide", 0.4f),
        walk("House/Doorways/Kitchen/RoomSide", 0.4f),
        walk("Chores/Mother/Breakfast/Stove", 0.3f),
        walk("Chores/Mother/Breakfast/Toaster", 0.3f),
        walk("Chores/Mother/Breakfast/TableSide", 0.3f),
        T{K::click, "Canvas/LevelComplete/Collect"},
        T{K::click, "Canvas/Story/Ok"},
    };
}

void append(std::vector<KeyboardPlayer::Task>& to, const std::vector<KeyboardPlayer::Task>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

TEST_F(PlaySession, DayOnePlayedWithTheKeyboardAndMouseReachesDayTwoAndReplaysTheSame) {
    using T = KeyboardPlayer::Task;
    using K = T::Kind;
    auto walk = [](const char* path, float within) { return T{K::walk, path, within}; };
    auto click = [](const char* path) { return T{K::click, path}; };
    std::vector<T> day_one = {
        click("Canvas/Menu/Play"),
        click("Canvas/Story/Ok"),
        {K::drag, "the camera"},
    };
    append(day_one, breakfast());
    append(day_one, {
                        // Dad's car key from the kids' washroom to the kitchen, then his phone.
                        walk("House/Doorways/KidWashroom/HallSide", 0.4f),
                        walk("House/Doorways/KidWashroom/RoomSide", 0.4f),
                        walk("Chores/Father/CarKeys/CarKey", 0.8f),
                        click("Canvas/HUD/Controls/Action"),
                        walk("House/Doorways/KidWashroom/RoomSide", 0.4f),
                        walk("House/Doorways/KidWashroom/HallSide", 0.4f),
                        walk("House/Doorways/Kitchen/HallSide", 0.4f),
                        walk("House/Doorways/Kitchen/RoomSide", 0.4f),
                        click("Canvas/HUD/Controls/Drop/Press"),
                        walk("House/Doorways/Kitchen/RoomSide", 0.4f),
                        walk("House/Doorways/Kitchen/HallSide", 0.4f),
                        walk("House/Doorways/ParentRoom/HallSide", 0.4f),
                        walk("House/Doorways/ParentRoom/RoomSide", 0.4f),
                        walk("Chores/Father/CarKeys/Phone", 0.8f),
                        click("Canvas/HUD/Controls/Action"),
                        click("Canvas/HUD/Controls/Drop/Press"),
                        click("Canvas/LevelComplete/Collect"),
                        // Day 2's story, once the house has loaded again.
                        click("Canvas/Story/Ok"),
                    });
    app::SessionRecording recording(start);
    KeyboardPlayer player(game->runtime(), day_one);
    std::ostringstream out, err;
    app::PlayLoop loop(game->runtime(), game->platform(), player, {}, &recording, out, err);
    loop.run();
    ASSERT_EQ(player.failed, "");
    host::Runtime& rt = game->runtime();
    EXPECT_EQ(rt.store().get_int("curr_Day_No"), 1);
    const auto* day = rt.find("Canvas/HUD/Day")->get_component<host::Text>();
    EXPECT_EQ(day->text, "Day 2");
    played = log_of(rt);
    game.reset();

    std::string transcript;
    const auto doc = recording.to_json(recording_file());
    EXPECT_EQ(replay(doc, recording_file(), transcript), played);
    EXPECT_NE(transcript.find("> axis Vertical value 1.0"), std::string::npos) << transcript;
}

// A new player's first failure: the car key's clock runs out, "Try again" counts in 3, 2, 1
// and the Start button must be the top control where it is drawn, over the blocker behind the
// count-in and over the first day's hint, or the player is left with nothing to press.
TEST_F(PlaySession, DayOnesCarKeyRunOutIsRevivedWithTapsOnTheControlsWhereTheyAreDrawn) {
    using T = KeyboardPlayer::Task;
    using K = T::Kind;
    auto click = [](const char* path, double patience = 30) {
        return T{K::click, path, 0, patience};
    };
    std::vector<T> tasks = {
        click("Canvas/Menu/Play"),
        click("Canvas/Story/Ok"),
    };
    append(tasks, breakfast());
    append(tasks,
           {
               // The car key's 59 seconds and the two before the failed panel, standing still.
               click("Canvas/LevelFailed/Revive", 90),
               // The button labelled Start, wherever the interface keeps it.
               click("\"Start\"", 15),
               click("Canvas/Story/Ok"),
               {K::idle, "the chore's clock", 3},
           });
    app::SessionRecording recording(start);
    KeyboardPlayer player(game->runtime(), tasks);
    std::ostringstream out, err;
    app::PlayLoop loop(game->runtime(), game->platform(), player, {}, &recording, out, err);
    loop.run();
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(player.failed, "");
    std::vector<std::string> expected_clicks;
    for (const T& t : tasks)
        if (t.kind == K::click) expected_clicks.push_back(t.path);
    EXPECT_EQ(player.clicked, expected_clicks);

    host::Runtime& rt = game->runtime();
    std::vector<std::string> starts;
    for (const std::string& line : log_of(rt))
        if (line.find("LevelStart_Event: Day_ID = 0,  Level = 1 _Started") != std::string::npos)
            starts.push_back(line);
    EXPECT_EQ(starts.size(), 2u) << "the car-key chore started, then started again";
    const auto* time = rt.find("Canvas/HUD/TimeDown/Time")->get_component<host::Text>();
    EXPECT_EQ(time->text.rfind("00:5", 0), 0u) << "a full clock running again: " << time->text;
    EXPECT_EQ(rt.store().get_int("curr_Day_No"), 0);
    played = log_of(rt);
    game.reset();

    std::string transcript;
    const auto doc = recording.to_json(recording_file());
    EXPECT_EQ(replay(doc, recording_file(), transcript), played);
}

// ---- the back key and the on-screen joystick, through the window's input path ----

/// Plays a script on the fixture's game, with a look at the game after every logic frame.
class PlayWatched : public PlaySession {
protected:
    void play_watching(std::vector<ScriptedFrontend::Action> script,
                       const std::function<void(host::Runtime&)>& watch) {
        recording = std::make_unique<app::SessionRecording>(start);
        frontend = std::make_unique<ScriptedFrontend>(game->runtime(), std::move(script));
        std::ostringstream out, err;
        app::PlayLoop loop(game->runtime(), game->platform(), *frontend, {}, recording.get(), out,
                           err);
        loop.after_logic_frame = watch;
        loop.run();
        EXPECT_EQ(err.str(), "");
    }
    /// The played game's log, then the replay of its recording has the same.
    void expect_replay_the_same() {
        played = log_of(game->runtime());
        game.reset();
        const auto doc = recording->to_json(recording_file());
        EXPECT_EQ(replay(doc, recording_file(), transcript), played) << transcript;
    }
    static bool shown(host::Runtime& rt, const char* path) {
        const host::Object* o = rt.find(path);
        return o && o->active_in_world();
    }
    /// Into the house, past the day's story: the controls are up from 5.3 s.
    static std::vector<ScriptedFrontend::Action> into_the_house() {
        return {{0.30, hw::PointerDown{}, "Canvas/Menu/Play"},
                {0.32, hw::PointerUp{}, "Canvas/Menu/Play"},
                {5.00, hw::PointerDown{}, "Canvas/Story/Ok"},
                {5.02, hw::PointerUp{}, "Canvas/Story/Ok"}};
    }
    /// The back key pressed and let go within one logic frame.
    static void tap_back(std::vector<ScriptedFrontend::Action>& script, double at) {
        script.push_back({at, key(hw::Key::escape, true), ""});
        script.push_back({at + 0.004, key(hw::Key::escape, false), ""});
    }

    std::unique_ptr<app::SessionRecording> recording;
    std::unique_ptr<ScriptedFrontend> frontend;
    std::string transcript;
};

TEST_F(PlayWatched, TheBackKeyInTheHouseOpensThePausePanelAndClosesItAgain) {
    auto script = into_the_house();
    tap_back(script, 6.0);
    script.push_back({7.0, hw::PadButtonChange{0, hw::PadButton::back, true}, ""});
    script.push_back({7.5, hw::PadButtonChange{0, hw::PadButton::back, false}, ""});
    script.push_back({8.0, hw::CloseRequested{}, ""});
    struct Seen {
        bool paused = false, resumed = false;
        double scale_paused = -1;
    } seen;
    play_watching(script, [&](host::Runtime& rt) {
        const bool up = shown(rt, "Canvas/Pause");
        if (up && !seen.paused) seen.scale_paused = rt.clock().time_scale();
        seen.paused = seen.paused || up;
        seen.resumed = seen.paused && !up;
    });
    EXPECT_TRUE(seen.paused) << "a tap shorter than a frame still opens the pause panel";
    EXPECT_EQ(seen.scale_paused, 0);
    EXPECT_TRUE(seen.resumed) << "the pad's back button closes it again";
    EXPECT_EQ(game->runtime().clock().time_scale(), 1);
    EXPECT_TRUE(shown(game->runtime(), "Canvas/HUD/Controls/JoyStick"));
    expect_replay_the_same();
}

TEST_F(PlayWatched, TheBackKeyOrTheBackButtonOnTheModeScreenGoesBackToTheMenu) {
    for (const bool button : {false, true}) {
        SetUp();
        std::vector<ScriptedFrontend::Action> script = {
            {0.30, hw::PointerDown{}, "Canvas/Menu/Household"},
            {0.32, hw::PointerUp{}, "Canvas/Menu/Household"},
        };
        if (button) {
            script.push_back({4.00, hw::PointerDown{}, "Canvas/Back"});
            script.push_back({4.02, hw::PointerUp{}, "Canvas/Back"});
        } else {
            tap_back(script, 4.0);
        }
        script.push_back({9.0, hw::CloseRequested{}, ""});
        std::vector<int> scenes;
        play_watching(script, [&](host::Runtime& rt) {
            if (scenes.empty() || scenes.back() != rt.active_scene())
                scenes.push_back(rt.active_scene());
        });
        EXPECT_EQ(scenes, (std::vector{0, 2, 0})) << (button ? "the button" : "the key");
        EXPECT_TRUE(shown(game->runtime(), "Canvas/Menu"));
        expect_replay_the_same();
    }
}

TEST_F(PlayWatched, TheBackKeyTappedOnTheMenuShowsTheExitPrompt) {
    std::vector<ScriptedFrontend::Action> script;
    tap_back(script, 0.5);
    script.push_back({1.0, hw::CloseRequested{}, ""});
    play_watching(script, [](host::Runtime&) {});
    EXPECT_TRUE(shown(game->runtime(), "Canvas/Exit"));
    expect_replay_the_same();
}

TEST_F(PlayWatched, AThumbOnTheJoystickWalksThePlayerAndItsKnobFollows) {
    const char* ring = "Canvas/HUD/Controls/JoyStick";
    auto script = into_the_house();
    // The ring is 300 units across, 200 pixels in this window: 100 up is full tilt forward.
    script.push_back({6.00, hw::PointerDown{{true, 4}, 0, 0}, ring});
    script.push_back({6.10, hw::PointerMove{{true, 4}, 0, -60}, ring});
    script.push_back({6.20, hw::PointerMove{{true, 4}, 0, -250}, ring});
    script.push_back({7.50, hw::PointerUp{{true, 4}, 0, -250}, ring});
    script.push_back({8.00, hw::CloseRequested{}, ""});
    std::optional<host::Vec3> before, after;
    play_watching(script, [&](host::Runtime& rt) {
        const host::Object* player = rt.find("House/Player");
        if (!player) return;
        if (rt.clock().real_time() <= 6.0) before = player->transform().position();
        after = player->transform().position();
    });
    ASSERT_TRUE(before && after);
    const float moved = std::hypot(after->x - before->x, after->z - before->z);
    EXPECT_GT(moved, 0.5f) << "the player walked";
    EXPECT_EQ(frontend->knob_shown.path, "Canvas/HUD/Controls/JoyStick/Knob");
    EXPECT_FLOAT_EQ(frontend->knob_shown.x, 0);
    EXPECT_FLOAT_EQ(frontend->knob_shown.y, -100);  // held on the rim
    EXPECT_EQ(game->runtime().input().axis("Vertical"), 0) << "let go: it stops";
    expect_replay_the_same();
    for (const char* step : {"> axis Vertical value 0.5", "> axis Vertical value 1"})
        EXPECT_NE(transcript.find(step), std::string::npos) << step << "\n" << transcript;
    EXPECT_EQ(transcript.find("Horizontal_Camera"), std::string::npos) << transcript;
}

}  // namespace
