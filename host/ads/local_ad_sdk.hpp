#pragma once
// An ad network on the machine itself: it behaves like the real one, in the game's time. A load
// answers after a delay, filled or failed with a message; a shown interstitial opens at the next
// poll and closes by itself after a while (headless: nobody has to press its close button); the
// player may tap it and leave the app. Everything is answered inside poll(), on its caller's
// thread. The SDK must outlive the interstitials and banner views it made.
#include <memory>
#include <string>
#include <vector>

#include "host/platform/ad_sdk.hpp"

namespace host {

class LocalAdSdk final : public AdSdk {
public:
    struct Options {
        double load_delay = 1.0;    // seconds from load() to its answer
        std::string fail_message;   // empty: loads fill; otherwise they fail with this message
        double show_seconds = 5.0;  // a shown interstitial closes after this long
        bool leave_app = false;     // the player taps a shown interstitial and leaves the app
    };

    /// What the network was asked, for tests and the scenario state.
    struct Record {
        bool initialized = false;
        std::vector<std::string> interstitials;  // units, in order of creation
        int loads = 0;
        int shown = 0;
        int banners = 0;
        int banner_loads = 0;
    };

    LocalAdSdk() = default;
    explicit LocalAdSdk(Options options) : options_(std::move(options)) {}

    void set_options(Options options) { options_ = std::move(options); }
    [[nodiscard]] const Options& options() const { return options_; }
    [[nodiscard]] const Record& record() const { return record_; }

    void initialize(std::function<void()> done) override;
    std::shared_ptr<Interstitial> create_interstitial(const std::string& unit) override;
    std::shared_ptr<BannerView> create_banner(const std::string& unit, AdSize size,
                                              AdPosition position) override;
    void poll(double now) override;

    class LocalInterstitial;

private:
    friend class LocalInterstitial;

    Options options_;
    Record record_;
    double now_ = 0;
    std::vector<std::function<void()>> init_done_;
    std::vector<std::weak_ptr<LocalInterstitial>> interstitials_;
};

}  // namespace host
