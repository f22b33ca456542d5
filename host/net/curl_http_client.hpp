#pragma once
// The desktop's network on libcurl's multi interface: every transfer moves on in poll(), which
// never waits. HTTPS always verifies the server's certificate and host name; only http and https
// addresses are fetched, and redirects only to those.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/number_bounds.hpp"
#include "host/platform/http_client.hpp"

namespace host {

class Log;
class Runtime;
struct CurlLibrary;

/// The longest a transfer may take: what "http_time_limit_seconds" accepts at most.
inline constexpr double kMaxTransferSeconds = 600;

/// The time limit handed to libcurl for a transfer of `seconds`, in milliseconds: from 1 ms to
/// kMaxTransferSeconds (clamped set when a longer one was cut to that); 0 (no limit) for 0, a
/// negative number or NaN, which never reach here from a request (they mean the default).
[[nodiscard]] BoundedInt<long> transfer_milliseconds(double seconds);

struct CurlHttpSettings {
    /// A PEM file of the certificate authorities to trust; empty: the system's own.
    std::string ca_bundle_path;
    /// Seconds a transfer may take when its request sets none.
    double time_limit_seconds = 30;
    /// Redirects followed before a transfer fails.
    long max_redirects = 5;
    /// A larger answer fails the transfer as it arrives; it is never held whole.
    std::size_t max_response_bytes = 8u << 20;
    /// Where connections go instead of where their addresses say, as libcurl's "HOST:PORT:
    /// CONNECT-HOST:CONNECT-PORT" (an empty HOST or PORT matches any): the address, the host name
    /// the certificate must hold and the Host header stay as requested. Scenario runs send every
    /// transfer to their local server so.
    std::vector<std::string> connect_to;
    /// Where the client reports what it changed of a request (a time limit cut to the longest);
    /// null: nowhere.
    Log* log = nullptr;
    /// The PEM text of the certificate authorities to trust, in place of ca_bundle_path's (see
    /// ca_bundle_with); empty: none.
    std::string ca_pem{};
};

/// The settings from the runtime's configuration: "http_ca_bundle" (a file path),
/// "http_time_limit_seconds" (0.1 to 600) and "http_max_response_bytes" (1 to 268435456). A value
/// that does not fit keeps the default and adds a problem naming the key and the value.
[[nodiscard]] CurlHttpSettings http_settings_from(const Runtime& rt,
                                                  std::vector<std::string>& problems);

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(CurlHttpSettings settings = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpTransferId start_get(const HttpRequest& request) override;
    [[nodiscard]] bool finished(HttpTransferId id) const override;
    HttpResponse take(HttpTransferId id) override;
    void cancel(HttpTransferId id) override;
    void poll() override;
    [[nodiscard]] std::size_t transfers() const override { return transfers_.size(); }

    [[nodiscard]] const CurlHttpSettings& settings() const { return settings_; }

    struct Transfer;

private:
    void finish(Transfer& t, int result);

    CurlHttpSettings settings_;
    const CurlLibrary* curl_ = nullptr;  // null: libcurl could not be loaded (load_error_ says why)
    std::string load_error_;
    void* multi_ = nullptr;       // CURLM*
    void* connect_to_ = nullptr;  // curl_slist* of settings_.connect_to
    std::map<HttpTransferId, std::unique_ptr<Transfer>> transfers_;
    HttpTransferId next_id_ = 1;
};

}  // namespace host
