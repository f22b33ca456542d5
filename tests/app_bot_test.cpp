// `chores bot`: the game played by itself from the menu of a fresh store, through the mode
// screen, every chore played through on its first try, on several threads at once, recorded as
// scenarios that replay the same; the command lines it refuses; and its driving on its own in the
// driving example's yard.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/bot_drive.hpp"
#include "app/bot_progress.hpp"
#include "app/bot_thumb.hpp"
#include "app/cli.hpp"
#include "app/data_paths.hpp"
#include "app/game_assembly.hpp"
#include "app/game_runtime.hpp"
#include "app/run_folder.hpp"
#include "app/scenario.hpp"
#include "app/scenario_reader.hpp"
#include "core/progress_keys.hpp"
#include "host/log.hpp"
#include "host/packages/vehicle.hpp"
#include "host/store/sqlite_store.hpp"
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
    // store: a file in the test's folder, or none for the bot's own store in memory.
    Played bot(std::vector<std::string> args,
               const std::optional<std::string>& store = "store.db") {
        args.insert(args.begin(), "bot");
        if (store) {
            args.push_back("--store");
            args.push_back(folder_.path() + "/" + *store);
        }
        std::ostringstream out, err;
        const int status =
            app::run_command_line(args, out, err, {"", "/nonexistent/bin/chores", ""});
        return {status, out.str(), err.str()};
    }

    /// A store whose first day plays the plan's chores from entry `start` on (as many as day 1
    /// has): a chore that comes late in its own day is reached without playing the ones before.
    void store_from_entry(const std::string& name, int start) {
        host::Log log;
        host::SqliteStore store(folder_.path() + "/" + name, log);
        store.set_int(Keys::curr_Day_No, 0);
        store.set_int(Keys::Start_Index_of_All_Payable_Tasks_List, start);
        ASSERT_TRUE(store.persistent());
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

// Every chore, each finished on its first try: carried to a floor, a tub, a bed or a bin (thrown),
// spots walked into, buttons pressed as often as their bars need with the tool in hand, things
// taken out of a toolbox, a chest and a washing machine once opened, the phone's cartoon watched
// and a dress given away on the tablet; and the car driven through its course, parked, and left
// for what is done on foot (the lounge's sofa).
struct PlayedThrough {
    const char* what;               // the row's name, and its store's
    std::vector<std::string> args;  // how the day is reached
    int entry;                      // >= 0: a store whose day 1 starts at this entry of the plan
    std::vector<std::string> chores;
};

const PlayedThrough played_through[] = {
    {"day3", {"--from", "3"}, -1, {"Plants", "Trash", "Homework"}},
    {"day6", {"--from", "6"}, -1, {"TidyLounge", "CarKeys", "Cartoon", "Toys"}},
    {"day9", {"--from", "9"}, -1, {"Makeup", "DVDs", "Laundry", "Garage", "Wardrobe", "WakeUp"}},
    {"day10", {"--from", "10"}, -1, {"Plants", "CarKeys", "Cartoon", "Toys", "Dishes", "Shelf"}},
    {"day15", {"--from", "15"}, -1, {"Homework", "Snake", "Plants", "Fence", "Makeup", "DVDs"}},
    // Day 21 opens with these two, and drives next.
    {"entries100and101", {}, 100, {"Headphones", "Juice"}},
};

class BotPlaysThrough : public BotRun, public ::testing::WithParamInterface<PlayedThrough> {};

TEST_P(BotPlaysThrough, EveryChoreOfTheDayOnItsFirstTry) {
    const PlayedThrough& d = GetParam();
    const std::string store = std::string(d.what) + ".db";
    if (d.entry >= 0) store_from_entry(store, d.entry);
    std::vector<std::string> args = {game_build, "--days", "1", "--fail-fast"};
    args.insert(args.end(), d.args.begin(), d.args.end());
    const Played p = bot(args, store);
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(count(p.out, " finished\n"), static_cast<int>(d.chores.size())) << p.out;
    for (const std::string& chore : d.chores)
        EXPECT_NE(p.out.find("  " + chore + "  "), std::string::npos) << chore << "\n" << p.out;
    EXPECT_EQ(p.err.find(", try "), std::string::npos) << p.err;
}

INSTANTIATE_TEST_SUITE_P(Days, BotPlaysThrough, ::testing::ValuesIn(played_through),
                         [](const auto& info) { return std::string(info.param.what); });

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
        {{game_build, "--mode", "Sister"},
         "Sister is locked on the mode screen (unlocked: Mother, Father)"},
        {{game_build, "--mode", "Grandma"},
         "the mode screen offers no member \"Grandma\" (it offers Mother, Father, Sister, "
         "Brother)"},
        {{game_build, "--mode", "all"}, "--mode all with --store: "},
        {{game_build, "--seed", "7", "--record", "/nonexistent/days"}, "--record with --seed 7"},
    };
    for (const Refused& c : cases) {
        const Played p = bot(c.args);
        EXPECT_EQ(p.status, 1) << c.args[1] << " " << c.args[2];
        EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
        EXPECT_EQ(p.out, "") << c.args[1] << " " << c.args[2];
    }
}

TEST_F(BotRun, RefusesAStoreWhoseDayLiesOutsideThePlan) {
    {
        host::Log log;
        host::SqliteStore store(folder_.path() + "/store.db", log);
        store.set_int("curr_Day_No", 500);
    }
    const Played p = bot({game_build, "--days", "1"});
    EXPECT_EQ(p.status, 1);
    EXPECT_NE(p.err.find("store.db: its day 501 lies outside the plan (1 to 100)"),
              std::string::npos)
        << p.err;
    EXPECT_EQ(p.out, "");
}

TEST_F(BotRun, GoesThroughTheModeScreenIntoTheMemberAskedFor) {
    // Any case names the member; the chores are the day's, whoever's household it is.
    const Played p = bot({game_build, "--mode", "father", "--from", "4", "--days", "1"});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out.rfind("day 4  Mother  Dishes", 0), 0u) << p.out;
    EXPECT_NE(p.out.find("days finished 1, chores 3, cash "), std::string::npos) << p.out;
}

// The summary without its wall-clock figures, the one part that differs from run to run.
std::string without_wall_time(const std::string& out) {
    return std::regex_replace(out, std::regex(", wall [0-9.]+ s, [0-9]+x real time"), "");
}

struct Shared {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> has;      // lines the one-thread run has
    std::vector<std::string> has_not;  // and does not have
};

// The game's data copied into `folder`, with the bins' car's Get in control calling nothing: a
// player can never get in, so day 3's bins run out of time.
std::string game_without_the_bins_car(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path from = fs::path(CHORES_SOURCE_DIR) / "data";
    for (const char* part :
         {"build.json", "config.json", "scenes", "templates", "pieces", "navmesh"})
        fs::copy(from / part, fs::path(folder) / part, fs::copy_options::recursive);
    const fs::path scene = fs::path(folder) / "scenes" / "gameplay.json";
    std::ifstream in(scene);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string get_in = R"([{"target": "TrashDrive/car", "op": "Enter"}])";
    const auto at = text.find(get_in);
    EXPECT_NE(at, std::string::npos) << "the bins' Get in control in " << scene;
    if (at != std::string::npos) text.replace(at, get_in.size(), "[]");
    std::ofstream(scene) << text;
    return (fs::path(folder) / "build.json").string();
}

TEST(BotJobs, PiecesPlayedAtOnceGiveTheLinesAndTheEndOfOnePlayedAfterTheOther) {
    app::RunFolder folder("bot-jobs");
    const std::string broken = game_without_the_bins_car(folder.path());
    const Shared cases[] = {
        // One game per member, both at once.
        {{game_build, "--mode", "all", "--from", "4", "--days", "1"},
         0,
         {"mode Mother  day 4  Mother  Dishes", "mode Father  day 4  Sister  Makeup",
          "days finished 2, chores 6, "},
         {}},
        // Days 3 and 4 as two pieces at once: day 4 may end first, yet its lines come after
        // day 3's.
        {{game_build, "--from", "3", "--days", "2", "--fail-fast"},
         0,
         {"day 3  Father  Trash", "day 4  Sister  Makeup", "days finished 2, chores 6, "},
         {"day 5"}},
        // The same two pieces where day 3 fails: day 4, played beside it, is left out.
        {{broken, "--from", "3", "--days", "2", "--fail-fast"},
         1,
         {"day 3  Father  Trash", "days finished 0, "},
         {"day 4"}},
    };
    for (const Shared& c : cases) {
        auto played = [&](const char* jobs) {
            std::vector<std::string> args = {"bot"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            args.insert(args.end(), {"--jobs", jobs});
            std::ostringstream out, err;
            EXPECT_EQ(app::run_command_line(args, out, err, {"", "/nonexistent/bin/chores", ""}),
                      c.status)
                << err.str();
            return out.str();
        };
        const std::string alone = played("1");
        for (const std::string& line : c.has)
            EXPECT_NE(alone.find(line), std::string::npos) << alone;
        for (const std::string& line : c.has_not)
            EXPECT_EQ(alone.find(line), std::string::npos) << alone;
        EXPECT_EQ(without_wall_time(played("2")), without_wall_time(alone)) << c.args[2];
    }
}

TEST_F(BotRun, ADayRecordedReplaysWithTheSameGameLog) {
    const std::string dir = folder_.path() + "/days";
    const Played p = bot({game_build, "--from", "4", "--days", "1", "--record", dir}, std::nullopt);
    ASSERT_EQ(p.status, 0) << p.err;
    std::vector<std::string> errors;
    const auto s = app::read_scenario(dir + "/day_004.json", errors);
    ASSERT_TRUE(s) << (errors.empty() ? "" : errors.front());
    std::ostringstream out, err;
    ASSERT_EQ(app::run_scenario(*s, out, err), 0) << err.str();
    std::string replayed;
    std::istringstream transcript(out.str());
    for (std::string line; std::getline(transcript, line);)
        if (line.size() > 10 && (line.compare(8, 3, " I ") == 0 || line.compare(8, 3, " E ") == 0))
            replayed += line + "\n";
    std::ifstream log(dir + "/day_004.log");
    const std::string played((std::istreambuf_iterator<char>(log)), {});
    // The day was played to its end: the taps and the walking were all recorded.
    EXPECT_NE(played.find("curr_Task_No : 3 / List_Today_Tasks : 3"), std::string::npos) << played;
    EXPECT_NE(played.find(" I NextDay\n"), std::string::npos) << played;
    EXPECT_EQ(replayed, played);
}

TEST(BotProgress, OnATerminalOneLineIsRewrittenInPlaceOtherwiseEachIsALine) {
    struct Case {
        bool terminal;
        std::string says;
    };
    const std::string bar = "[##########..........] 1/2 days  ";
    const Case cases[] = {
        {false, "day 1, Mother Breakfast\nday 2\nchores bot: stuck\n"},
        // The shorter line blanks what the longer left; a problem clears the line first.
        {true, "\r[....................] 0/2 days  day 1, Mother Breakfast\r" + bar + "day 2" +
                   std::string(18, ' ') + "\r" + std::string(bar.size() + 23, ' ') +
                   "\rchores bot: stuck\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        app::BotProgress progress(err, c.terminal);
        progress.set_days(2);
        progress.show("day 1, Mother Breakfast");
        progress.day_done();
        progress.show("day 2");
        progress.say("chores bot: stuck");
        progress.clear();
        EXPECT_EQ(err.str(), c.says) << c.terminal;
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
