#include "app/game_assembly.hpp"

#include <exception>
#include <filesystem>

#include "app/game_runtime.hpp"
#include "app/online_services.hpp"
#include "app/probed_app_services.hpp"
#include "app/quote.hpp"
#include "host/nav/nav_mesh_file.hpp"

namespace app {

GameAssembly::~GameAssembly() {
    // Torn down by hand, each user before what it uses, so that the order does not hang on how
    // the members happen to be declared. The runtime goes first, while the store, the SDKs and
    // the data folder it writes to are still there.
    runtime_.reset();
    probed_app_.reset();  // wraps the headless double's app services
    analytics_.reset();   // flushes its events into a file in the data folder
    own_data_.reset();    // the run's own data folder goes once nothing writes into it
    // What is left (the ad network, the navigation and its mesh cache, the physics world, the
    // build list, the store, the headless doubles) no longer calls anything on the way out.
}

std::unique_ptr<GameAssembly> GameAssembly::make(const AssemblyOptions& options,
                                                 std::ostream& err) {
    std::unique_ptr<GameAssembly> a(new GameAssembly);
    a->platform_.log.set_echo(options.echo);
    host::Platform slots = a->platform_.platform();
    slots.physics = &a->physics_;
    slots.navigation = &a->navigation_;  // the scene's walkable mesh, built as each scene loads
    if (!options.build_list.empty())
        a->nav_meshes_.set_baked_folder(host::baked_nav_mesh_folder(options.build_list));
    if (!options.store_file.empty()) {
        a->store_ = std::make_unique<host::SqliteStore>(options.store_file, a->platform_.log);
        slots.store = a->store_.get();
    }
    try {
        if (options.data_folder.empty()) a->own_data_.emplace("data");
    } catch (const std::exception& e) {
        err << name_shown(options.file) << ": " << e.what() << "\n";
        return nullptr;
    }
    const std::string data_folder = a->own_data_ ? a->own_data_->path() : options.data_folder;
    // The ad network and the analytics SDK on this machine, set up from the configuration below.
    // The events are kept, and appended to a file in the run's data folder.
    slots.ads = &a->ads_;
    a->analytics_ = std::make_unique<host::LocalAnalytics>(
        host::LocalAnalytics::Options{
            .file = (std::filesystem::path(data_folder) / "analytics_events.jsonl").string()},
        &a->platform_.log);
    slots.analytics = a->analytics_.get();
    slots.http = options.http;
    if (options.audio) slots.audio = options.audio;
    if (options.reachability) {
        a->probed_app_ =
            std::make_unique<ProbedAppServices>(a->platform_.app, *options.reachability);
        slots.app = a->probed_app_.get();
    }
    a->runtime_ = make_game_runtime(slots);
    host::Runtime& rt = *a->runtime_;
    // A run never reads or writes the player's own data folder unless told to.
    rt.set_persistent_data_path(data_folder);
    // The configuration beside the build list, then the run's own settings over it.
    std::vector<std::string> config_errors;
    if (!load_config_beside(options.build_list, rt, config_errors)) {
        for (const auto& e : config_errors)
            err << e << "\n";
        return nullptr;
    }
    apply_settings(options.settings, rt);
    if (options.configured && !options.configured(rt)) return nullptr;
    host::HeadlessAppServices& app = a->platform_.app;
    app.package_id = rt.setting("package_id", app.package_id);
    std::vector<std::string> service_problems;
    configure_online_services(rt, a->ads_, *a->analytics_, app, service_problems);
    for (const auto& p : service_problems)
        err << name_shown(options.file) << ": settings: " << p << "\n";
    if (!service_problems.empty()) return nullptr;
    return a;
}

}  // namespace app
