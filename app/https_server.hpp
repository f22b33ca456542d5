#pragma once
// A real HTTPS server on 127.0.0.1 (an ephemeral port), for scenario runs, the network's tests and
// benchmarks. It makes a certificate authority and a server certificate (for the address 127.0.0.1
// and the host names it is given) when it starts; a client trusts it through ca_file(). It answers
// GET only, from the routes set on it (a body, an error status, a stall, a redirect, ...) and from
// a folder of files read when it is served; anything else is 404. It counts the requests it
// receives.
//
//   app::HttpsServer server(folder, {"catalog.test"});
//   server.serve("/feed.json", R"({"apps": []})");
//   server.stall("/slow");
//   host::CurlHttpClient http({server.ca_file()});
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
struct Response;
}  // namespace httplib

namespace app {

class HttpsServer {
public:
    /// Makes its certificates in `folder` (which must exist) and starts serving; throws
    /// std::runtime_error saying why when it cannot.
    explicit HttpsServer(const std::string& folder,
                         const std::vector<std::string>& host_names = {});
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    /// The address of a path on this server, under the name its certificate holds.
    [[nodiscard]] std::string url(const std::string& path) const;
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] const std::string& ca_file() const { return ca_file_; }
    /// Requests received so far, whatever they asked.
    [[nodiscard]] int requests() const { return requests_; }
    /// Whether a GET of `url` sent to this server gets its headers and then nothing: an https
    /// address under a name its certificate holds, whose path stalls. A scenario run's network
    /// times such a transfer out without waiting for it.
    [[nodiscard]] bool stalls(const std::string& url) const;

    /// Answers `path` with this body and status.
    void serve(const std::string& path, std::string body, int status = 200,
               std::string type = "application/octet-stream");
    /// Serves every regular file under `root` at "/" and its path below root ("/pictures/a.png"),
    /// with a content type from its extension, read when it is asked for; a path that is not
    /// spelt plainly ("/a//b", "/../x") or leads out of the folder through a link is not found.
    /// The routes set on the server come first. False, with the reason, when root is no folder.
    bool serve_folder(const std::string& root, std::string& error);
    /// Sends the headers of `path` and then nothing, until the server stops or 20 s pass.
    void stall(const std::string& path);
    /// Promises 100000 bytes for `path`, sends a few and closes the connection.
    void close_early(const std::string& path);
    /// Answers `path` with a redirect to `target` (a path on this server or an address).
    void redirect(const std::string& path, const std::string& target);
    /// Sends `bytes` bytes for `path` in chunks, without announcing the length first.
    void unannounced(const std::string& path, std::size_t bytes);
    /// Every answer waits this many real seconds before it is sent (a slow server).
    void set_delay(double seconds) { delay_ms_ = static_cast<int>(seconds * 1000.0); }

    struct Route;

private:
    struct Impl;
    void set(const std::string& path, Route r);
    /// The served folder's answer for a path no route has.
    void answer_from_folder(const std::string& path, httplib::Response& res) const;

    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    std::string ca_file_;
    std::atomic<int> requests_{0};
    std::atomic<int> delay_ms_{0};
    std::atomic<bool> stopping_{false};
    std::vector<std::string> names_;  // what the certificate holds, in lower case
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Route>> routes_;
    std::filesystem::path folder_;  // the served folder, its links resolved; empty: none
};

}  // namespace app
