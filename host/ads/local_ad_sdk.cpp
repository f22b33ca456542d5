/*
 * Interstitials are state machines that move on only in poll(): load() and show() change the state
 * and count the request, and the handlers they lead to run in a later poll(). The SDK holds its
 * interstitials weakly, so one that nobody else keeps is dropped and answers nothing. Banners have
 * no states or handlers here; they just add to a counter in the shared record.
 */
#include "host/ads/local_ad_sdk.hpp"

#include <algorithm>

namespace host {

class LocalAdSdk::LocalInterstitial final : public Interstitial {
public:
    enum class State { idle, loading, loaded, failed, opening, showing, closed, destroyed };

    LocalInterstitial(LocalAdSdk& sdk, std::string unit) : sdk_(sdk), unit_(std::move(unit)) {}

    [[nodiscard]] const std::string& unit() const override { return unit_; }
    void load(const AdRequest&) override {
        if (state_ != State::idle) return;  // one load per object, as the network allows
        ++sdk_.record_.loads;
        state_ = State::loading;
        // Counted from the last poll, not from a clock: after poll(2.0) with a delay of 1.0 the
        // answer is due at 3.0.
        due_ = sdk_.now_ + sdk_.options_.load_delay;
    }
    [[nodiscard]] bool is_loaded() const override { return state_ == State::loaded; }
    void show() override {
        // Showing moves the state on, so a repeated call does nothing and is not counted again.
        if (state_ != State::loaded) return;
        ++sdk_.record_.shown;
        state_ = State::opening;
    }
    // No case in collect() handles this state, so a pending load or close is never answered.
    // Handlers already gathered by a running poll() still run.
    void destroy() override { state_ = State::destroyed; }

    // The handlers due by now, in the order the network sends them; the state moves on at once.
    void collect(double now, std::vector<std::function<void()>>& out) {
        auto add = [&](const std::function<void()>& h) {
            if (h) out.push_back(h);
        };
        switch (state_) {
            case State::loading:
                // The small tolerance keeps a rounding error in the time from delaying the answer
                // by a poll.
                if (due_ > now + 1e-9) return;
                if (sdk_.options_.fail_message.empty()) {
                    state_ = State::loaded;
                    add(handlers.loaded);
                } else {
                    state_ = State::failed;
                    if (handlers.failed_to_load)
                        out.push_back([h = handlers.failed_to_load,
                                       m = sdk_.options_.fail_message] { h(m); });
                }
                return;
            case State::opening:
                state_ = State::showing;
                // Runs from the poll that opened it: opened at 10 with 5 seconds to show, it
                // closes at the first poll from 15 on. Each call makes one step at most, so
                // opening and closing never share a poll.
                due_ = now + sdk_.options_.show_seconds;
                add(handlers.opening);
                if (sdk_.options_.leave_app) add(handlers.leaving_application);
                return;
            case State::showing:
                if (due_ > now + 1e-9) return;
                state_ = State::closed;
                add(handlers.closed);
                return;
            default:
                return;
        }
    }

private:
    LocalAdSdk& sdk_;
    std::string unit_;
    State state_ = State::idle;
    double due_ = 0;
};

namespace {

class LocalBanner final : public BannerView {
public:
    LocalBanner(int& loads, std::string unit, AdSize size, AdPosition position)
        : loads_(loads), unit_(std::move(unit)), size_(size), position_(position) {}
    [[nodiscard]] const std::string& unit() const override { return unit_; }
    [[nodiscard]] AdSize size() const override { return size_; }
    [[nodiscard]] AdPosition position() const override { return position_; }
    void load(const AdRequest&) override { ++loads_; }

private:
    int& loads_;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
};

}  // namespace

void LocalAdSdk::initialize(std::function<void()> done) {
    record_.initialized = true;
    if (done) init_done_.push_back(std::move(done));
}

std::shared_ptr<Interstitial> LocalAdSdk::create_interstitial(const std::string& unit) {
    auto ad = std::make_shared<LocalInterstitial>(*this, unit);
    record_.interstitials.push_back(unit);
    interstitials_.push_back(ad);
    return ad;
}

std::shared_ptr<BannerView> LocalAdSdk::create_banner(const std::string& unit, AdSize size,
                                                      AdPosition position) {
    ++record_.banners;
    return std::make_shared<LocalBanner>(record_.banner_loads, unit, size, position);
}

void LocalAdSdk::poll(double now) {
    now_ = now;
    // Gathered first and called after: a handler may create, load or show another interstitial.
    std::vector<std::function<void()>> due = std::move(init_done_);
    // Each callback runs once; one registered by a handler below waits for the next poll.
    init_done_.clear();
    std::erase_if(interstitials_, [](const auto& w) { return w.expired(); });
    for (const auto& w : interstitials_)
        if (auto ad = w.lock()) ad->collect(now, due);
    for (const auto& h : due)
        h();
}

}  // namespace host
