// The app store's pages: this app's page to rate it, and the maker's page of other games. The
// store's web host is configuration ("store_web_host"); only the paths are the game's.
#include "core/GameManager.hpp"

namespace {
std::string store_host(host::Runtime& rt) { return rt.setting("store_web_host", "https://play.example.com"); }
}  // namespace

void GameManager::RateUs() {
    start_routine(HitUrl(store_host(runtime()) + "/store/apps/details?id=" +
                         runtime().app().package_identifier()));
}

void GameManager::MoreGames() {
    start_routine(HitUrl(store_host(runtime()) + "/store/apps/developer?id=Brambleforge"));
}

host::Routine GameManager::HitUrl(std::string Url) {
    play_ClickSound();
    co_await host::wait_seconds(0.2);
    runtime().app().open_url(Url);
}
