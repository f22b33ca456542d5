#include "services/http_fetch.hpp"

#include <utility>

namespace services {

namespace {

/// One transfer of the network client, cancelled when the request ends in any way.
class Transfer {
public:
    Transfer(host::HttpClient& http, const std::string& url)
        : http_(&http), id_(http.start_get({url, 0})) {}
    ~Transfer() {
        if (id_) http_->cancel(id_);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    [[nodiscard]] bool finished() const { return http_->finished(id_); }
    host::HttpResponse take() { return http_->take(std::exchange(id_, 0)); }

private:
    host::HttpClient* http_;
    host::HttpTransferId id_;
};

}  // namespace

host::Routine fetch(host::Runtime& rt, std::string url,
                    std::function<void(const host::HttpResponse&)> finish) {
    // The body is a lambda without captures: clang 14 cannot build a free coroutine under the
    // fuzzing build's sanitizers ("Cannot represent a difference across sections"), a member one
    // it can; the closure holds nothing, so nothing of it is read after it is gone.
    constexpr auto body =
        [](host::Runtime& rt, std::string url,
           std::function<void(const host::HttpResponse&)> finish) -> host::Routine {
        host::HttpClient* http = rt.http();
        if (!http) {
            co_await host::next_frame();
            host::HttpResponse offline;
            offline.network_error = true;
            offline.error = "no network: cannot fetch " + url;
            finish(offline);
            co_return;
        }
        Transfer transfer(*http, url);
        while (!transfer.finished())
            co_await host::next_frame();
        finish(transfer.take());
    };
    return body(rt, std::move(url), std::move(finish));
}

}  // namespace services
