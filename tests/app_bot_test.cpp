// `chores bot`: the game played by itself from the menu of a fresh store, the command lines it
// refuses, and its driving on its own in the driving example's yard.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/bot_drive.hpp"
#include "app/bot_thumb.hpp"
#include "app/cli.hpp"
#include "app/data_paths.hpp"
#include "app/game_assembly.hpp"
#include "app/game_runtime.hpp"
#include "app/run_folder.hpp"
#include "host/packages/vehicle.hpp"
#include "world/CheckpointManager.hpp"
#include "world/ParkingManager.hpp"

namespace {

const std::string game_build = CHORES_SOURCE_DIR "/data/build.json";

struct Played {
    int status;
    std::string out, err;
};

// Plays with a fresh store in a folder of the test's own.
class BotRun : public ::testing::Test {
protected:
    Played bot(std::vector<std::string> args) {
        args.insert(args.begin(), "bot");
        args.push_back("--store");
        args.push_back(folder_.path() + "/store.db");
        std::ostringstream out, err;
        const int status =
            app::run_command_line(args, out, err, {"", "/nonexistent/bin/chores", ""});
        return {status, out.str(), err.str()};
    }

    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    app::RunFolder folder_{"bot-test"};
};

TEST_F(BotRun, PlaysTheFirstDayFromAFreshStoreThroughEveryChore) {
    const Played p = bot({game_build, "--days", "1"});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(count(p.out, " finished\n"), 2) << p.out;
    EXPECT_EQ(count(p.out, "failed"), 0) << p.out;
    EXPECT_NE(p.out.find("days finished 1, chores 2, cash "), std::string::npos) << p.out;
    EXPECT_NE(p.err.find("day 1, Mother Breakfast"), std::string::npos) << p.err;
}

TEST_F(BotRun, StartsOnTheDayAskedFor) {
    const Played p = bot({game_build, "--from", "4", "--days", "1"});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out.rfind("day 4  ", 0), 0u) << p.out;
    EXPECT_EQ(count(p.out, " finished\n"), 3) << p.out;
}

// Day 3: the plants, the bins driven out and parked, the homework.
TEST_F(BotRun, PlaysADayWithADriveThroughEveryChore) {
    const Played p = bot({game_build, "--from", "3", "--days", "1"});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(count(p.out, " finished\n"), 3) << p.out;
    EXPECT_EQ(count(p.err, ", try "), 0) << p.err;
}

// The lounge's chore: the drive and the parking, then out of the car and in to the sofa. The
// day's later chores may not be played yet, so only the lounge's own line is looked at.
TEST_F(BotRun, GetsOutOfTheCarForWhatIsDoneOnFoot) {
    const Played p = bot({game_build, "--from", "6", "--days", "1", "--fail-fast"});
    const std::string line = "day 6  Mother  TidyLounge  ";
    const auto at = p.out.find(line);
    ASSERT_NE(at, std::string::npos) << p.out << p.err;
    const std::string chore = p.out.substr(at, p.out.find('\n', at) - at);
    EXPECT_TRUE(chore.ends_with("  finished")) << chore << "\n" << p.err;
    EXPECT_EQ(p.err.find("TidyLounge, try "), std::string::npos) << p.err;
}

struct Refused {
    std::vector<std::string> args;
    std::string says;
};

TEST_F(BotRun, RefusesWhatItCannotPlayWithAClearError) {
    const Refused cases[] = {
        {{CHORES_SOURCE_DIR "/data/examples/walk_build.json", "--days", "1"},
         "walk_build.json: no gameplay scene to play"},
        {{game_build, "--from", "0"}, "--from 0: the plan has "},
        {{game_build, "--from", "-3"}, "--from -3: the plan has "},
        {{game_build, "--from", "1000000"}, "--from 1000000: the plan has "},
    };
    for (const Refused& c : cases) {
        const Played p = bot(c.args);
        EXPECT_EQ(p.status, 1) << c.args[1];
        EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
        EXPECT_EQ(p.out, "") << c.args[1];
    }
}

// The driving example's yard with the car put somewhere, got into with its Get in button as a
// player's thumb would, then steered by the bot's driving towards what is marked, frame by frame.
class BotDriving : public ::testing::Test {
protected:
    static constexpr double frame = 1.0 / 50.0;

    // A fresh yard for each case, with the physics a run has.
    void open() {
        game_.reset();
        drive_ = {};
        app::AssemblyOptions options;
        options.file = options.build_list = driving_build;
        std::ostringstream err;
        game_ = app::GameAssembly::make(options, err);
        ASSERT_NE(game_, nullptr) << err.str();
        rt_ = &game_->runtime();
        ASSERT_TRUE(app::open_scene(game_->build_list(), *rt_, driving_build, 0, err)) << err.str();
        rt_->step(frame);
        car_ = rt_->find("Car")->get_component<host::Vehicle>();
        course_ = rt_->find("Course")->get_component<CheckpointManager>();
        spot_ = rt_->find("ParkingSpot")->get_component<ParkingManager>();
        ASSERT_NE(car_, nullptr);
        ASSERT_NE(course_, nullptr);
        ASSERT_NE(spot_, nullptr);
    }

    /// The car moved to (x, z) facing `heading` degrees (0: +z, 90: +x), and the player in it.
    void start_at(float x, float z, float heading) {
        host::Object& o = car_->object();
        o.set_active(false);
        o.transform().set_position({x, 0, z});
        o.transform().set_rotation(host::Quat::euler(0, heading, 0));
        o.set_active(true);
        car_->reach = 0;  // the player gets in from where the scene put it
        rt_->step(frame);
        ASSERT_TRUE(app::thumb_click(*rt_, *rt_->find("Canvas/GetIn")));
        rt_->step(frame);
        ASSERT_TRUE(car_->driven());
    }

    /// Steers towards target() every frame until it is null or `limit` simulated seconds have
    /// passed; the seconds taken, or the limit.
    template <class Target>
    double drive(const Target& target, double limit) {
        const double start = rt_->clock().real_time();
        while (rt_->clock().real_time() - start < limit) {
            const host::Object* t = target();
            if (!t) return rt_->clock().real_time() - start;
            drive_.steer(*rt_, *car_, t);
            rt_->step(frame);
        }
        return limit;
    }

    /// What the way-finder marks while the course is driven: the checkpoint now shown.
    const host::Object* shown_checkpoint() const {
        if (course_->complete()) return nullptr;
        return course_->checkpoints[static_cast<std::size_t>(course_->currentCheckpoint)].get();
    }
    const host::Object* spot_until_parked() const {
        return spot_->IsOkay ? nullptr : &spot_->object();
    }

    std::string where() const {
        const host::Vec3 p = car_->object().transform().position();
        return "car at (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ") heading " +
               std::to_string(car_->heading());
    }

    const std::string driving_build = CHORES_SOURCE_DIR "/data/examples/driving_build.json";
    std::unique_ptr<app::GameAssembly> game_;
    host::Runtime* rt_ = nullptr;
    host::Vehicle* car_ = nullptr;
    CheckpointManager* course_ = nullptr;
    ParkingManager* spot_ = nullptr;
    app::BotDrive drive_;
};

struct Start {
    const char* what;
    float x, z, heading;
};

// The spot lies at (16, -4); a car parked in it faces -z.
TEST_F(BotDriving, ParksFromWhereverTheCarStands) {
    const Start starts[] = {
        {"in line behind it", 16, 10, 180},
        {"behind it, off to one side and turned away", 10, 12, 120},
        {"past it, facing on", 16, -14, 180},
        {"before its front, facing it", 16, -16, 0},
        {"beside it, facing across", 8, -4, 90},
        {"close beside it, facing its way", 19, -3, 180},
        {"on it, across it", 16, -4, 90},
        {"far behind it, facing away", 16, 20, 0},
        {"far off, facing anywhere", -20, -20, 200},
    };
    for (const Start& s : starts) {
        open();
        start_at(s.x, s.z, s.heading);
        const double took = drive([&] { return spot_until_parked(); }, 90);
        EXPECT_TRUE(spot_->IsOkay) << s.what << ": " << where();
        EXPECT_LT(took, 90) << s.what;
    }
}

// The course's checkpoints lie at (0, 12), (10, 20) and (16, 10).
TEST_F(BotDriving, DrivesThroughTheCourseInOrder) {
    const Start starts[] = {
        {"where the scene puts it", 0, 0, 0},
        {"facing away", 0, 4, 180},
        {"with the first checkpoint inside its turning circle", 2, 10, 90},
    };
    for (const Start& s : starts) {
        open();
        start_at(s.x, s.z, s.heading);
        drive([&] { return shown_checkpoint(); }, 90);
        EXPECT_TRUE(course_->complete())
            << s.what << ": at checkpoint " << course_->currentCheckpoint << ", " << where();
    }
}

// With nothing marked the car is brought to a stop rather than left rolling.
TEST_F(BotDriving, StopsWhenNothingIsMarked) {
    open();
    start_at(0, 0, 0);
    const host::Object* far = rt_->find("Approach");
    drive([&] { return far; }, 1.5);
    ASSERT_GT(car_->speed(), 1);
    for (int i = 0; i < 100 && std::abs(car_->speed()) > 0; ++i) {
        drive_.steer(*rt_, *car_, nullptr);
        rt_->step(frame);
    }
    EXPECT_EQ(car_->speed(), 0) << where();
}

}  // namespace
