// The progress store's costs next to their floors. A read is a hash lookup in memory and is set
// against a bare unordered_map find; a save is one SQLite upsert and is set against the same
// upsert issued straight to SQLite with the same table and settings.
//
// Reads report the median and 99th percentile over repetitions; saves time every call and report
// the p50_ns / p99_ns counters of that distribution (one save in ~1000 also pays for a checkpoint).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/log.hpp"
#include "host/store/sqlite_store.hpp"

namespace fs = std::filesystem;

namespace {

class BenchDir {
public:
    BenchDir() {
        static int counter = 0;
        path_ = fs::temp_directory_path() / ("chores-store-bench-" + std::to_string(getpid()) +
                                             "-" + std::to_string(++counter));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    [[nodiscard]] fs::path db() const { return path_ / "progress.db"; }

private:
    fs::path path_;
};

// A store about the size a long-played game reaches.
constexpr int kKeys = 200;
std::string key_name(int i) {
    return "chore." + std::to_string(i) + ".times_done";
}
const std::string kReadKey = key_name(kKeys / 2);
const std::string kWriteKey = "coins";

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    const auto n = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), values.end());
    return values[n];
}
double p99(const std::vector<double>& values) {
    return quantile(values, 0.99);
}

// Times each call of save(i) on its own and reports the distribution.
template <class Save>
void time_each_save(benchmark::State& state, Save save) {
    std::vector<double> ns;
    ns.reserve(static_cast<std::size_t>(state.max_iterations));
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        save(i++);
        const auto end = std::chrono::steady_clock::now();
        ns.push_back(std::chrono::duration<double, std::nano>(end - start).count());
    }
    state.counters["p50_ns"] = quantile(ns, 0.50);
    state.counters["p99_ns"] = quantile(ns, 0.99);
}

void BM_Store_Read_Memory(benchmark::State& state) {
    BenchDir dir;
    host::Log log;
    host::SqliteStore sqlite(dir.db(), log);
    for (int i = 0; i < kKeys; ++i)
        sqlite.set_int(key_name(i), i);
    // Read through the interface, as the game does; the compiler must not see the concrete type.
    host::SettingsStore* store = &sqlite;
    benchmark::DoNotOptimize(store);
    const std::string key = kReadKey;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->get_int(key));
        benchmark::ClobberMemory();
    }
    if (!log.lines().empty()) state.SkipWithError(log.lines().front().text.c_str());
}

void BM_Store_Read_Bare(benchmark::State& state) {
    std::unordered_map<std::string, int> values;
    for (int i = 0; i < kKeys; ++i)
        values.emplace(key_name(i), i);
    const std::string key = kReadKey;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values.find(key)->second);
        benchmark::ClobberMemory();
    }
}

void BM_Store_Write_Sqlite(benchmark::State& state) {
    BenchDir dir;
    host::Log log;
    host::SqliteStore store(dir.db(), log);
    for (int i = 0; i < kKeys; ++i)
        store.set_int(key_name(i), i);
    time_each_save(state, [&](int i) { store.set_int(kWriteKey, i); });
    if (!log.lines().empty()) state.SkipWithError(log.lines().front().text.c_str());
}

void BM_Store_Write_BareWal(benchmark::State& state) {
    BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    const char* setup =
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
        "WITHOUT ROWID";
    if (sqlite3_open(dir.db().c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(
            db,
            "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
            -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    auto save = [&](const std::string& key, int value) {
        sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(upsert, 2, 0);
        sqlite3_bind_int(upsert, 3, value);
        const bool ok = sqlite3_step(upsert) == SQLITE_DONE;
        sqlite3_reset(upsert);
        return ok;
    };
    for (int i = 0; i < kKeys; ++i)
        save(key_name(i), i);
    bool ok = true;
    time_each_save(state, [&](int i) { ok = save(kWriteKey, i) && ok; });
    if (!ok) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

}  // namespace

BENCHMARK(BM_Store_Read_Memory)
    ->MinTime(0.05)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", p99);
BENCHMARK(BM_Store_Read_Bare)
    ->MinTime(0.05)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", p99);
BENCHMARK(BM_Store_Write_Sqlite)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Store_Write_BareWal)->Iterations(20000)->Unit(benchmark::kMicrosecond);
