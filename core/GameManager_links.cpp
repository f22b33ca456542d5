// The app store's pages: this app's page to rate it, and the maker's page of other games. The
// store's web host is configuration ("store_web_host"); only the paths are the game's.
#include "core/GameManager.hpp"

namespace {
// The store's web host, or empty (with an error line) when the configuration lacks it.
std::string store_host(host::Runtime& rt) {
    std::string host = rt.setting("store_web_host");
    if (host.empty()) rt.log().error("store_web_host is not set: the store page cannot be opened");
    return host;
}
}  // namespace

void GameManager::RateUs() {
    const std::string host = store_host(runtime());
    if (!host.empty())
        start_routine(
            HitUrl(host + "/store/apps/details?id=" + runtime().app().package_identifier()));
}

void GameManager::MoreGames() {
    const std::string host = store_host(runtime());
    if (!host.empty()) start_routine(HitUrl(host + "/store/apps/developer?id=Brambleforge"));
}

host::Routine GameManager::HitUrl(std::string Url) {
    play_ClickSound();
    co_await host::wait_seconds(0.2);
    runtime().app().open_url(Url);
}
