#pragma once
// The game as a run puts it together: the headless platform's doubles, the progress store, Bullet
// physics, Recast navigation, the local ad network and analytics, the data folder, and the runtime
// with the configuration beside the build list and the online services set up from it. `chores
// run` and `chores play` both start from it, so a session recorded in the window replays headless
// on the same game.
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/config.hpp"
#include "app/run_folder.hpp"
#include "host/ads/local_ad_sdk.hpp"
#include "host/analytics/local_analytics.hpp"
#include "host/level/build_list.hpp"
#include "host/nav/nav_mesh_cache.hpp"
#include "host/nav/recast_navigation.hpp"
#include "host/net/reachability_probe.hpp"
#include "host/physics/bullet_world.hpp"
#include "host/platform/headless_platform.hpp"
#include "host/runtime.hpp"
#include "host/store/sqlite_store.hpp"

namespace app {

struct AssemblyOptions {
    std::string file;         // what messages about the settings name: the scenario, the build list
    std::string build_list;   // its config.json is read
    std::string store_file;   // the SQLite store the progress lives in; empty: in memory
    std::string data_folder;  // empty: a folder of the run's own, removed with the assembly
    bool echo = false;        // the game's log copied to standard error as it happens
    std::vector<Setting> settings;       // over config.json
    host::HttpClient* http = nullptr;    // none: offline
    host::AudioOutput* audio = nullptr;  // what is heard; none: the headless double
    /// The network's reachability as this probe finds it; none: the headless double's scripted
    /// one (a scenario's "network" steps).
    const host::ReachabilityProbe* reachability = nullptr;
    /// Called once the configuration and settings are on the runtime, before the online services
    /// are set up from them (a served network connects here); false stops the assembly.
    std::function<bool(host::Runtime&)> configured;
};

class GameAssembly {
public:
    /// The assembled game, or null with the problems written to err.
    [[nodiscard]] static std::unique_ptr<GameAssembly> make(const AssemblyOptions& options,
                                                            std::ostream& err);
    ~GameAssembly();
    GameAssembly(const GameAssembly&) = delete;
    GameAssembly& operator=(const GameAssembly&) = delete;

    [[nodiscard]] host::Runtime& runtime() { return *runtime_; }
    [[nodiscard]] host::HeadlessPlatform& platform() { return platform_; }
    [[nodiscard]] host::BuildList& build_list() { return list_; }
    [[nodiscard]] const host::LocalAdSdk& ads() const { return ads_; }
    [[nodiscard]] const host::LocalAnalytics& analytics() const { return *analytics_; }
    [[nodiscard]] const host::NavMeshCache& nav_meshes() const { return nav_meshes_; }

private:
    GameAssembly() = default;

    // Declared in the order they are needed; the destructor tears the users down explicitly
    // (the runtime first: it holds the build list's templates and writes to the store until it
    // has torn down).
    host::HeadlessPlatform platform_;
    std::unique_ptr<host::SqliteStore> store_;
    host::BuildList list_;
    host::BulletWorld physics_;
    // Every scene's mesh once per run (the house reloads between chores), and the baked meshes
    // beside the build list.
    host::NavMeshCache nav_meshes_;
    host::RecastNavigation navigation_{&nav_meshes_};
    std::optional<RunFolder> own_data_;
    host::LocalAdSdk ads_;
    std::unique_ptr<host::LocalAnalytics> analytics_;
    std::unique_ptr<host::AppServices> probed_app_;  // the headless double's, probed
    std::unique_ptr<host::Runtime> runtime_;
};

}  // namespace app
