#pragma once
// The network: GET transfers that run while the game goes on. The runtime polls the client once a
// frame on the main thread (in the routine phase, before routines resume), so a slow server never
// holds up a frame; a caller starts a transfer, looks whether it has finished from a routine, and
// takes its answer. host::CurlHttpClient (host/net/) is the desktop's.
#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

struct HttpRequest {
    std::string url;
    /// Seconds the whole transfer may take, redirects included; 0 or less: the client's default.
    double time_limit_seconds = 0;
};

struct HttpResponse {
    /// The transfer failed: no connection, a name that does not resolve, a certificate or host
    /// name that does not verify, the time limit, too many redirects, too large a body.
    bool network_error = false;
    /// The server answered with status 400 or above.
    bool http_error = false;
    long status = 0;    // the last answer's status; 0 when none came
    std::string error;  // what went wrong and at which address; empty on success
    std::string body;   // the bytes of the answer (also of an error status's answer)

    [[nodiscard]] bool ok() const { return !network_error && !http_error; }
    /// A transfer that failed without an answer: a network error saying what went wrong.
    [[nodiscard]] static HttpResponse network_failure(std::string error) {
        HttpResponse r;
        r.network_error = true;
        r.error = std::move(error);
        return r;
    }
};

/// Names one transfer; never 0.
using HttpTransferId = std::uint64_t;

/// What HttpClient::take answers for an id it does not know, and for a transfer still running.
[[nodiscard]] inline HttpResponse unknown_transfer(HttpTransferId id) {
    return HttpResponse::network_failure("no transfer " + std::to_string(id));
}
[[nodiscard]] inline HttpResponse running_transfer(const std::string& url) {
    return HttpResponse::network_failure("the transfer for " + url + " is still running");
}

class HttpClient {
public:
    virtual ~HttpClient() = default;
    /// Starts a GET; it makes progress only in poll().
    virtual HttpTransferId start_get(const HttpRequest& request) = 0;
    /// True once the transfer has ended (an unknown or cancelled id counts as ended).
    [[nodiscard]] virtual bool finished(HttpTransferId id) const = 0;
    /// The answer of an ended transfer, which the client then forgets. An unknown id or one still
    /// running answers a network error saying so.
    virtual HttpResponse take(HttpTransferId id) = 0;
    /// Abandons a transfer (running or ended); nothing of it is kept. Unknown ids are ignored.
    virtual void cancel(HttpTransferId id) = 0;
    /// Moves every transfer on without waiting; called once a frame on the main thread.
    virtual void poll() = 0;
    /// Transfers started and neither taken nor cancelled.
    [[nodiscard]] virtual std::size_t transfers() const = 0;
};

}  // namespace host
