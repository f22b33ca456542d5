/*
 * Fetches addresses over libcurl's multi interface without blocking the caller. start_get records
 * a Transfer under a new id and hands its easy handle to the shared multi handle; poll moves the
 * transfers on, on_body and on_header fill the Transfer meanwhile, and finish turns libcurl's
 * result into an HttpResponse. The caller sees finished turn true and collects the response with
 * take, or drops the transfer with cancel. A transfer that cannot start still gets an id, so its
 * failure also arrives through take.
 */
#include "host/net/curl_http_client.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "host/net/curl_library.hpp"
#include "host/quote.hpp"
#include "host/runtime.hpp"

namespace host {

// libcurl holds raw pointers to this object and its error_buffer while easy is set, so it lives
// behind a unique_ptr and must not be freed before the easy handle is cleaned up. easy is null for
// a transfer that never started and again once it is finished.
struct CurlHttpClient::Transfer {
    HttpTransferId id = 0;
    std::string url;
    CURL* easy = nullptr;
    std::size_t limit = 0;
    bool too_large = false;
    bool done = false;
    std::string status_line;  // of the last answer, redirects included
    char error_buffer[CURL_ERROR_SIZE] = {};
    HttpResponse response;
};

namespace {

CURLM* multi_of(void* m) {
    return static_cast<CURLM*>(m);
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<CurlHttpClient::Transfer*>(user);
    const std::size_t n = size * count;
    // The body never grows past the limit, so the subtraction cannot wrap. With a limit of 100 and
    // 90 bytes held, a piece of 10 still fits and one of 11 ends the transfer. too_large lets
    // finish tell this from other write errors.
    if (n > t.limit - t.response.body.size()) {
        t.too_large = true;
        return 0;  // curl ends the transfer with a write error
    }
    t.response.body.append(data, n);
    return n;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<CurlHttpClient::Transfer*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    // Each answer in a redirect chain opens with its own status line, so the last one overwrites
    // the earlier ones. The line end is cut because finish puts the text in the middle of an error
    // message.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        t.status_line = line;
    }
    return n;
}

/// The whole of `text` as a number from lo to hi; false when it is not one.
template <class T>
bool number_in(const std::string& text, T lo, T hi, T& out) {
    T v{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // "30s" stops before the end and is refused. The range test is negated so that NaN, which
    // from_chars can read, fails it too; out is then left as it was, which keeps the caller's
    // default.
    if (ec != std::errc() || ptr != end || !(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}

std::string seconds_text(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

}  // namespace

BoundedInt<long> transfer_milliseconds(double seconds) {
    // The comparison is also false for NaN. Rounding up below keeps 0.0004 s from becoming 0,
    // which libcurl takes as no limit, and the first cut to 1200 s still lies above the 600 s
    // bound, so a longer limit is noticed as clamped.
    if (!(seconds > 0)) return {0, false};
    // Kept well inside a 32-bit long, which is what libcurl's option takes on some systems.
    return bounded_int<long>(std::ceil(std::min(seconds, kMaxTransferSeconds * 2) * 1000.0), 1L,
                             static_cast<long>(kMaxTransferSeconds * 1000));
}

CurlHttpSettings http_settings_from(const Runtime& rt, std::vector<std::string>& problems) {
    CurlHttpSettings s;
    s.ca_bundle_path = rt.setting("http_ca_bundle");
    const std::string limit = rt.setting("http_time_limit_seconds");
    if (!limit.empty() && !number_in(limit, 0.1, 600.0, s.time_limit_seconds))
        problems.push_back("http_time_limit_seconds: expected seconds from 0.1 to 600, not " +
                           quoted(limit));
    const std::string size = rt.setting("http_max_response_bytes");
    if (!size.empty() &&
        !number_in(size, std::size_t{1}, std::size_t{256} << 20, s.max_response_bytes))
        problems.push_back("http_max_response_bytes: expected bytes from 1 to 268435456, not " +
                           quoted(size));
    return s;
}

CurlHttpClient::CurlHttpClient(CurlHttpSettings settings) : settings_(std::move(settings)) {
    curl_ = curl_library(load_error_);
    // Without the library every transfer fails at its start, with the reason.
    if (!curl_) return;
    // Counted by libcurl: every client's init is matched by its cleanup. This is the one piece of
    // process-wide state the host touches; libcurl guards it itself (its "threadsafe" feature,
    // which Debian's build has), so runtimes on several threads may each open clients.
    curl_->global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_->multi_init();
    curl_slist* list = nullptr;
    for (const std::string& entry : settings_.connect_to) {
        // slist_append returns null on failure and leaves the old list as it was, so the result
        // goes to a second variable and the list can still be freed.
        curl_slist* longer = curl_->slist_append(list, entry.c_str());
        if (!longer) {
            // A transfer sent where it was not meant to go is worse than none: the client starts
            // none.
            curl_->slist_free_all(list);
            list = nullptr;
            if (multi_) curl_->multi_cleanup(multi_of(multi_));
            multi_ = nullptr;
            break;
        }
        list = longer;
    }
    connect_to_ = list;
}

CurlHttpClient::~CurlHttpClient() {
    if (!curl_) return;  // no transfer ever had a handle
    // Easy handles leave the multi handle before it is cleaned up, and the Transfers and the
    // connect_to_ list go only after the handles that point to them. global_cleanup comes last, as
    // it pairs with the constructor's global_init.
    for (auto& [id, t] : transfers_) {
        if (t->easy) {
            curl_->multi_remove_handle(multi_of(multi_), t->easy);
            curl_->easy_cleanup(t->easy);
        }
    }
    transfers_.clear();
    if (multi_) curl_->multi_cleanup(multi_of(multi_));
    curl_->slist_free_all(static_cast<curl_slist*>(connect_to_));
    curl_->global_cleanup();
}

HttpTransferId CurlHttpClient::start_get(const HttpRequest& request) {
    auto t = std::make_unique<Transfer>();
    t->id = next_id_++;
    t->url = request.url;
    t->limit = settings_.max_response_bytes;
    const HttpTransferId id = t->id;
    auto not_started = [&] {
        t->done = true;
        t->response =
            HttpResponse::network_failure("the network client could not start a transfer for " +
                                          request.url + (curl_ ? "" : " (" + load_error_ + ")"));
        transfers_.emplace(id, std::move(t));
        return id;
    };
    CURL* e = multi_ ? curl_->easy_init() : nullptr;
    if (!e) return not_started();
    t->easy = e;
    curl_->easy_setopt(e, CURLOPT_URL, t->url.c_str());
    curl_->easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_->easy_setopt(e, CURLOPT_MAXREDIRS, settings_.max_redirects);
    curl_->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.ca_bundle_path.empty())
        curl_->easy_setopt(e, CURLOPT_CAINFO, settings_.ca_bundle_path.c_str());
    if (!settings_.ca_pem.empty()) {
        // The settings outlive every transfer: libcurl reads the text where it is.
        curl_blob blob{settings_.ca_pem.data(), settings_.ca_pem.size(), CURL_BLOB_NOCOPY};
        curl_->easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (connect_to_)
        curl_->easy_setopt(e, CURLOPT_CONNECT_TO, static_cast<curl_slist*>(connect_to_));
    const double limit =
        request.time_limit_seconds > 0 ? request.time_limit_seconds : settings_.time_limit_seconds;
    const BoundedInt<long> ms = transfer_milliseconds(limit);
    if (ms.clamped && settings_.log)
        settings_.log->error("network: the time limit of " + seconds_text(limit) + " s for " +
                             escaped(request.url) + " is longer than " +
                             seconds_text(kMaxTransferSeconds) + " s; the transfer gets " +
                             seconds_text(kMaxTransferSeconds) + " s");
    curl_->easy_setopt(e, CURLOPT_TIMEOUT_MS, ms.value);
    curl_->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A body announced as too large fails at once; one that is not announced, as it arrives.
    curl_->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->limit));
    curl_->easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_body);
    // Moving the unique_ptr into the map later does not move the Transfer itself, so these
    // pointers stay valid.
    curl_->easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_->easy_setopt(e, CURLOPT_HEADERFUNCTION, &on_header);
    curl_->easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_->easy_setopt(e, CURLOPT_ERRORBUFFER, t->error_buffer);
    curl_->easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (curl_->multi_add_handle(multi_of(multi_), e) != CURLM_OK) {
        curl_->easy_cleanup(e);
        t->easy = nullptr;
        return not_started();
    }
    transfers_.emplace(id, std::move(t));
    return id;
}

void CurlHttpClient::finish(Transfer& t, int result) {
    const auto code = static_cast<CURLcode>(result);
    long status = 0;
    // Read while the handle still exists; it stays 0 when no answer came.
    curl_->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    curl_->multi_remove_handle(multi_of(multi_), t.easy);
    curl_->easy_cleanup(t.easy);
    t.easy = nullptr;
    t.done = true;
    HttpResponse& r = t.response;
    r.status = status;
    // Checked first because a body stopped by on_body ends as a plain write error, which would
    // hide the real reason. CURLE_FILESIZE_EXCEEDED covers a size announced beforehand.
    if (t.too_large || code == CURLE_FILESIZE_EXCEEDED) {
        r.network_error = true;
        r.body.clear();
        r.body.shrink_to_fit();
        r.error = "the answer from " + t.url + " is larger than the limit of " +
                  std::to_string(t.limit) + " bytes";
    } else if (code != CURLE_OK) {
        r.network_error = true;
        r.body.clear();  // half an answer is no answer
        r.error = curl_->easy_strerror(code);
        if (t.error_buffer[0]) r.error += std::string(": ") + t.error_buffer;
        r.error += " (" + t.url + ")";
    } else if (status >= 400) {
        // The body stays, so the caller can read what the server sent with the error.
        r.http_error = true;
        r.error = (t.status_line.empty() ? "HTTP " + std::to_string(status) : t.status_line) +
                  " from " + t.url;
    }
}

void CurlHttpClient::poll() {
    if (!multi_) return;
    int running = 0;
    curl_->multi_perform(multi_of(multi_), &running);
    int left = 0;
    // finish removes the handle, which makes m invalid, so the result is passed by value and m is
    // not used afterwards.
    while (CURLMsg* m = curl_->multi_info_read(multi_of(multi_), &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_->easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
        if (t) finish(*t, m->data.result);
    }
}

bool CurlHttpClient::finished(HttpTransferId id) const {
    const auto it = transfers_.find(id);
    // An unknown id counts as finished, so nobody waits forever for a transfer that was taken or
    // cancelled; take answers it with unknown_transfer.
    return it == transfers_.end() || it->second->done;
}

HttpResponse CurlHttpClient::take(HttpTransferId id) {
    const auto it = transfers_.find(id);
    if (it == transfers_.end()) return unknown_transfer(id);
    // A running transfer stays in the map and goes on; only a finished one is erased, so a second
    // take of its id finds it unknown.
    if (!it->second->done) return running_transfer(it->second->url);
    HttpResponse r = std::move(it->second->response);
    transfers_.erase(it);
    return r;
}

void CurlHttpClient::cancel(HttpTransferId id) {
    const auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    if (CURL* e = it->second->easy) {
        curl_->multi_remove_handle(multi_of(multi_), e);
        curl_->easy_cleanup(e);
    }
    transfers_.erase(it);
}

}  // namespace host
