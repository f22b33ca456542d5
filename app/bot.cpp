#include "app/bot.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/bot_day.hpp"
#include "app/bot_progress.hpp"
#include "app/plan.hpp"
#include "core/progress_keys.hpp"

namespace app {

namespace {

// The game's own rule: a new day reloads scene 1, the gameplay scene, which has the day plan.
constexpr int gameplay_scene = 1;

// A piece of the run one game plays: contiguous days of one member's household.
struct Unit {
    std::size_t mode = 0;
    int first_day = 0;  // from 1; 0: the store's own
    int days = 0;
};

// The days of a piece as its game plays them: each is written out as soon as it and everything
// before it in the run's order is played.
class UnitDays {
public:
    void add(BotDay day) {
        {
            const std::lock_guard lock(mutex_);
            days_.push_back(std::move(day));
        }
        changed_.notify_all();
    }
    void end() {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
    }
    /// The piece's i-th day once it is played; none when the piece ended before it.
    std::optional<BotDay> take(std::size_t i) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return days_.size() > i || ended_; });
        if (days_.size() <= i) return std::nullopt;
        return std::move(days_[i]);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<BotDay> days_;
    bool ended_ = false;
};

using Totals = BotTotals;

std::string day_file(const std::string& dir, const std::string& mode, int day) {
    char name[32];
    std::snprintf(name, sizeof name, "day_%03d.json", day);
    return (std::filesystem::path(dir) / (mode.empty() ? name : mode + "_" + name)).string();
}

class Run {
public:
    Run(const BotOptions& options, std::vector<int> plan, std::ostream& err)
        : options_(options), plan_(std::move(plan)), progress_(err, options.progress_rewritten) {}

    int play(std::ostream& out, Totals& totals);

private:
    // Where a day starts in the plan, as the game keeps it when the day before is done.
    [[nodiscard]] BotDayStart::PlanPlace plan_place(int day) const;
    [[nodiscard]] BotDayStart day_start(const Unit& u);
    void play_unit(std::size_t index, UnitDays& days);
    bool find_modes();
    void share_out();
    void summary(std::ostream& out, const Totals& t) const;

    const BotOptions& options_;
    std::vector<int> plan_;
    BotProgress progress_;
    std::vector<std::string> modes_;  // "" for the first unlocked
    bool several_ = false;
    std::vector<Unit> units_;
    // The first unit that could not be played through: the ones after it are not wanted.
    std::atomic<std::size_t> first_failed_{SIZE_MAX};
    std::chrono::steady_clock::time_point wall_start_ = std::chrono::steady_clock::now();
};

BotDayStart::PlanPlace Run::plan_place(int day) const {
    int start = 0;
    for (int d = 0; d + 1 < day; ++d)
        start += std::max(plan_[static_cast<std::size_t>(d)], 0);
    return {day - 1, start};
}

BotDayStart Run::day_start(const Unit& u) {
    BotDayStart s;
    s.build_list = options_.build_list;
    s.plan_days = static_cast<int>(plan_.size());
    s.store_file = options_.store_file;
    s.mode = modes_[u.mode];
    s.shown = several_ ? "mode " + modes_[u.mode] + "  " : std::string();
    s.seed = options_.seed;
    s.fail_fast = options_.fail_fast;
    s.progress = &progress_;
    return s;
}

void Run::play_unit(std::size_t index, UnitDays& days) {
    const Unit& u = units_[index];
    BotDayStart s = day_start(u);
    s.stopped = [this, index] { return first_failed_.load() < index; };
    if (u.first_day > 0) s.from = plan_place(u.first_day);
    if (!options_.record_dir.empty()) {
        const std::string mode = several_ ? modes_[u.mode] : std::string();
        s.record_file = [this, mode](int day) { return day_file(options_.record_dir, mode, day); };
    }
    for (int i = 0; i < u.days && !s.stopped(); ++i) {
        BotDay day = play_bot_day(s);
        const bool stop = !day.problem.empty() || day.game_complete;
        if (!day.problem.empty()) {
            std::size_t was = first_failed_.load();
            while (index < was && !first_failed_.compare_exchange_weak(was, index)) {
            }
        }
        if (day.problem.empty()) progress_.day_done();
        s.store = day.store;
        s.from.reset();
        days.add(std::move(day));
        if (stop) break;
    }
}

bool Run::find_modes() {
    if (options_.mode != every_mode) {
        modes_ = {options_.mode};
        return true;
    }
    // The mode screen of a game of its own says which members are unlocked.
    modes_ = {""};
    BotDayStart s = day_start(Unit{});
    s.offers_only = true;
    s.progress = nullptr;
    const BotDay seen = play_bot_day(s);
    modes_.clear();
    for (const ModeOffer& m : seen.offers)
        if (m.unlocked) modes_.push_back(m.name);
    if (modes_.empty()) {
        progress_.say("chores bot: --mode all: " +
                      (seen.problem.empty() ? "the mode screen has no member unlocked (it offers " +
                                                  offer_names(seen.offers, false) + ")"
                                            : seen.problem));
        return false;
    }
    several_ = modes_.size() > 1;
    return true;
}

void Run::share_out() {
    const int plan_days = static_cast<int>(plan_.size());
    for (std::size_t m = 0; m < modes_.size(); ++m) {
        if (!options_.store_file.empty() && !options_.from) {
            // The store says which day comes next: its days follow each other in one game.
            units_.push_back({m, 0, options_.days});
            continue;
        }
        const int first = options_.from.value_or(1);
        const int days = std::min(options_.days, plan_days - first + 1);
        // A store file is one player's progress: its days are played in order. Otherwise the
        // days are shared into contiguous pieces, about as many in all as there are jobs.
        const int per_mode =
            options_.store_file.empty()
                ? std::max(1, (options_.jobs + static_cast<int>(modes_.size()) - 1) /
                                  static_cast<int>(modes_.size()))
                : 1;
        const int pieces = std::min(per_mode, days);
        for (int p = 0; p < pieces; ++p) {
            const int from = first + days * p / pieces;
            const int to = first + days * (p + 1) / pieces;
            units_.push_back({m, from, to - from});
        }
    }
}

void Run::summary(std::ostream& out, const Totals& t) const {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
    char line[256];
    std::snprintf(line, sizeof line,
                  "days finished %d, chores %d, cash %d, stars %d, simulated %.2f h, wall %.1f s, "
                  "%.0fx real time\n",
                  t.days, t.chores, t.cash, t.stars, t.simulated / 3600, wall,
                  wall > 0 ? t.simulated / wall : 0.0);
    out << line;
}

int Run::play(std::ostream& out, Totals& totals) {
    if (!options_.record_dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.record_dir, ec);
        if (ec || !std::filesystem::is_directory(options_.record_dir)) {
            progress_.say("chores bot: --record " + options_.record_dir +
                          ": not a folder that can be made (" +
                          (ec ? ec.message() : std::string("a file is there")) + ")");
            return 1;
        }
    }
    if (!find_modes()) return 1;
    share_out();
    int days = 0;
    for (const Unit& u : units_)
        days += u.days;
    progress_.set_days(days);
    std::vector<UnitDays> pieces(units_.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::jthread> workers;
    const int threads = std::clamp(options_.jobs, 1, static_cast<int>(units_.size()));
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < units_.size(); i = next++) {
                play_unit(i, pieces[i]);
                pieces[i].end();
            }
        });
    // In the run's order, whatever order the games end in.
    int status = 0;
    bool refused = false;
    for (std::size_t i = 0; i < units_.size() && status == 0; ++i)
        for (std::size_t k = 0; status == 0; ++k) {
            std::optional<BotDay> d = pieces[i].take(k);
            if (!d) break;
            progress_.write(out, d->lines);
            totals.chores += d->chores;
            totals.cash += d->cash;
            totals.stars += d->stars;
            totals.simulated += d->simulated;
            if (!d->problem.empty()) {
                progress_.say(
                    "chores bot: " + (several_ ? "mode " + modes_[units_[i].mode] + ", " : "") +
                    d->problem);
                status = 1;
                refused = d->refused;
                break;
            }
            ++totals.days;
        }
    // The pieces after a failed one stop at their next look.
    first_failed_ = 0;
    workers.clear();
    progress_.clear();
    // Nothing was played when the mode or the store was wrong: the error says it all.
    if (!refused) summary(out, totals);
    return status;
}

}  // namespace

int run_bot(const BotOptions& options, std::ostream& out, std::ostream& err, BotTotals* totals) {
    const auto plan = day_plan(options.build_list, gameplay_scene, err);
    if (!plan) {
        err << "chores bot: " << options.build_list << ": no gameplay scene to play (scene "
            << gameplay_scene << ", the one each day loads, with a day plan)\n";
        return 1;
    }
    const int days = static_cast<int>(plan->size());
    if (options.from && (*options.from < 1 || *options.from > days)) {
        err << "chores bot: --from " << *options.from << ": the plan has " << days
            << (days == 1 ? " day" : " days") << " (1 to " << days << ")\n";
        return 1;
    }
    if (options.mode == every_mode && !options.store_file.empty()) {
        err << "chores bot: --mode all with --store: each member's household is played from a "
               "fresh store of its own; play one member at a time on a store file (--mode "
               "Mother --store FILE)\n";
        return 1;
    }
    if (!options.record_dir.empty() && options.seed != 1) {
        // A scenario's draws start from the runtime's own seed: another would not replay.
        err << "chores bot: --record with --seed " << options.seed
            << ": a recorded day replays with the scenarios' seed, 1; record without --seed\n";
        return 1;
    }
    Run run(options, *plan, err);
    BotTotals played;
    const int status = run.play(out, played);
    if (totals) *totals = played;
    return status;
}

}  // namespace app
