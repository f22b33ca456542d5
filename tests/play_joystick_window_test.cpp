// `chores play` in a real window (CTest runs this suite under Xvfb): the mouse held on the HUD's
// on-screen joystick and dragged up walks the player, with no key pressed and no camera turned.
// The knob is seen on the ring's rim in a screenshot, the view is seen to move, and the recorded
// session, replayed headless with a look at the player before and after, shows where it walked.
// Every wait is for something the game shows or writes, within a generous limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "nlohmann/json.hpp"
#include "tests/host_probes.hpp"
#include "tests/play_session.hpp"

namespace {

namespace fs = std::filesystem;
using play_test::PlaySession;
using play_test::shell;

constexpr double patience = 120;  // seconds: a software-rendered window on a busy machine

// In the 1280 x 720 window the canvas is scaled by 2/3: the joystick's ring ([80, 80, 300, 300])
// has its centre at (153, 566) and a radius of 100; the story's OK button is at (640, 533).
constexpr int ring_x = 153, ring_y = 566, ring_radius = 100;
constexpr int ok_x = 640, ok_y = 533;

const std::uint8_t* pixel(const host::Picture& p, int x, int y) {
    return &p.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                    static_cast<std::size_t>(x)) *
                   4];
}

/// The knob's near-white over the ring's colour, around a point.
bool knob_at(const host::Picture& p, int x, int y) {
    int white = 0;
    for (int dy = -10; dy <= 10; ++dy)
        for (int dx = -10; dx <= 10; ++dx) {
            const std::uint8_t* c = pixel(p, x + dx, y + dy);
            white += c[0] > 200 && c[1] > 200 && c[2] > 200;
        }
    return white > 300;  // of 441
}

/// The share of the world's view (above the HUD's controls) that differs between two pictures.
double changed(const host::Picture& a, const host::Picture& b) {
    int differ = 0, all = 0;
    for (int y = 120; y < 400; y += 4)
        for (int x = 300; x < 980; x += 4) {
            const std::uint8_t *p = pixel(a, x, y), *q = pixel(b, x, y);
            differ += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
            ++all;
        }
    return static_cast<double>(differ) / all;
}

/// Where the player stands in a transcript's look at it: (x, z).
std::vector<std::pair<double, double>> player_places(const std::string& transcript) {
    std::vector<std::pair<double, double>> out;
    const std::regex at(R"(\? House/Player: active, at \(([-0-9.]+), [-0-9.]+, ([-0-9.]+)\))");
    for (auto it = std::sregex_iterator(transcript.begin(), transcript.end(), at);
         it != std::sregex_iterator(); ++it)
        out.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    return out;
}

TEST(PlayJoystickWindow, TheMouseHeldOnTheJoystickWalksThePlayer) {
    if (!std::getenv("CHORES_WINDOW_TESTS")) GTEST_SKIP() << "CHORES_WINDOW_TESTS is not set";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (!shell("command -v xdotool")) GTEST_SKIP() << "no xdotool";
    host_test::TempDir dir;
    const std::string recording = dir.path("session.json");
    PlaySession game(dir.path(""));
    ASSERT_TRUE(game.start({"--scene", "1", "--store", dir.path("progress.db"), "--echo",
                            "--record", recording, "--screenshots", dir.path("")}));
    ASSERT_TRUE(game.find_window(patience)) << game.log();
    const auto window = shell("xdotool search --onlyvisible --name '^Chores$' | head -1");
    ASSERT_TRUE(window && !window->empty());
    const std::string w = window->substr(0, window->find('\n'));
    auto mouse = [&](const std::string& what) {
        return shell("xdotool " + what + " 2>/dev/null").has_value();
    };
    auto move_to = [&](int x, int y) {
        return mouse("mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y));
    };

    // Once the house is up, the story's OK pressed until the controls are: the knob at rest in
    // the ring's middle.
    std::optional<host::Picture> shot;
    const auto until = play_test::Clock::now() + std::chrono::duration<double>(patience);
    while (play_test::Clock::now() < until && !(shot && knob_at(*shot, ring_x, ring_y))) {
        ASSERT_TRUE(move_to(ok_x, ok_y) && mouse("click 1"));
        shot = game.screenshot(patience);
    }
    ASSERT_TRUE(shot && knob_at(*shot, ring_x, ring_y)) << "no joystick shown\n" << game.log();

    // Held in the ring and dragged up past its rim: the knob stays on the rim.
    ASSERT_TRUE(move_to(ring_x, ring_y) && mouse("mousedown 1"));
    ASSERT_TRUE(move_to(ring_x, ring_y - 60));
    ASSERT_TRUE(move_to(ring_x, ring_y - 250));
    std::optional<host::Picture> walking;
    const auto knob_until = play_test::Clock::now() + std::chrono::duration<double>(patience);
    while (play_test::Clock::now() < knob_until &&
           !(walking && knob_at(*walking, ring_x, ring_y - ring_radius)))
        walking = game.screenshot(patience);
    ASSERT_TRUE(walking && knob_at(*walking, ring_x, ring_y - ring_radius))
        << "the knob did not follow\n"
        << game.log();
    // Held until the view has moved on as the player walks.
    std::optional<host::Picture> later;
    const auto walk_until = play_test::Clock::now() + std::chrono::duration<double>(patience);
    while (play_test::Clock::now() < walk_until && !(later && changed(*walking, *later) > 0.1))
        later = game.screenshot(patience);
    ASSERT_TRUE(mouse("mouseup 1"));
    ASSERT_TRUE(later && changed(*walking, *later) > 0.1) << "the view never moved";
    ASSERT_EQ(game.close(patience), 0) << game.log();

    // The session replayed, looking at the player as the thumb went down and at the end.
    std::ifstream in(recording);
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(in, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << game.log();
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    bool looked = false;
    for (const auto& step : doc["steps"]) {
        EXPECT_FALSE(step.contains("key")) << step.dump();
        if (step.contains("axis")) {
            EXPECT_NE(step["axis"], "Horizontal_Camera") << "the camera turned";
            EXPECT_NE(step["axis"], "Vertical_Camera") << "the camera turned";
            if (!looked)
                steps.push_back({{"at", step["at"]}, {"peek", {"House/Player"}}, {"pose", true}});
            looked = true;
        }
        steps.push_back(step);
    }
    ASSERT_TRUE(looked) << "the joystick moved no axis: " << doc.dump();
    steps.push_back({{"at", doc["end"]}, {"peek", {"House/Player"}}, {"pose", true}});
    doc["steps"] = steps;
    const std::string looking = dir.path("looking.json");
    std::ofstream(looking) << doc.dump(2);
    const auto transcript = shell(std::string(CHORES_EXE) + " run '" + looking + "'");
    ASSERT_TRUE(transcript);
    const auto places = player_places(*transcript);
    ASSERT_EQ(places.size(), 2u) << *transcript;
    const double walked =
        std::hypot(places[1].first - places[0].first, places[1].second - places[0].second);
    EXPECT_GT(walked, 0.3) << *transcript;
}

}  // namespace
