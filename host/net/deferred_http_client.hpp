#pragma once
// The runtime's http slot for a network that is connected once the configuration has been read:
// the runtime holds its clients from the start, and the settings the real client needs (its
// certificate authorities, its limits) come later. Until then every transfer fails at once as one
// that found no connection; none of the game's code runs before then in practice.
#include "host/platform/http_client.hpp"

namespace host {

class DeferredHttpClient final : public HttpClient {
public:
    /// Every call from now on goes to `client`, which must outlive this one.
    void connect(HttpClient& client) { to_ = &client; }

    HttpTransferId start_get(const HttpRequest& r) override { return to_ ? to_->start_get(r) : 0; }
    [[nodiscard]] bool finished(HttpTransferId id) const override {
        return !to_ || to_->finished(id);
    }
    HttpResponse take(HttpTransferId id) override {
        if (to_) return to_->take(id);
        return HttpResponse::network_failure("the network is not connected yet");
    }
    void cancel(HttpTransferId id) override {
        if (to_) to_->cancel(id);
    }
    void poll() override {
        if (to_) to_->poll();
    }
    [[nodiscard]] std::size_t transfers() const override { return to_ ? to_->transfers() : 0; }

private:
    HttpClient* to_ = nullptr;
};

}  // namespace host
