/*
 * Serves HTTPS on the loopback address with certificates made on the spot. The constructor signs a
 * server certificate with a fresh authority, writes the PEM files, binds a port and starts a
 * thread that listens until the destructor stops and joins it. Setters such as serve() and stall()
 * store a Route under a path; a GET runs Impl::answer, which acts on that route or falls back to
 * answer_from_folder(). Callers and request threads share the routes and the folder under mutex_,
 * and the counter, delay and stop flag as atomics; the names and the port are written by the
 * constructor alone.
 */
#include "app/https_server.hpp"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "host/files/data_file.hpp"

namespace app {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void add_extension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context lets values refer to the certificates: "hash" is computed from the subject's
    // public key, and "keyid:always" is copied from the issuer's key identifier.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) throw std::runtime_error("local server certificate: bad extension " + value);
    // X509_add_ext stores a copy, so the extension made here must still be freed; -1 appends it
    // after those already there.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

/// A certificate for `key` signed by the issuer (a certificate authority of its own when the
/// issuer is null), for the names in `alt_names` ("IP:127.0.0.1,DNS:catalog.test").
Cert make_cert(EVP_PKEY* key, const char* common_name, long serial, X509* issuer,
               EVP_PKEY* issuer_key, const std::string& alt_names) {
    Cert cert(X509_new());
    X509* c = cert.get();
    // The field counts from zero, so 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    // Valid from an hour ago, so a client whose clock runs slightly behind still accepts it, until
    // a day from now.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 86400);
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
    // With no issuer the certificate names itself as issuer and is signed with its own key below,
    // which makes it a root.
    X509* signer = issuer ? issuer : c;
    X509_set_issuer_name(c, X509_get_subject_name(signer));
    if (!issuer) {
        add_extension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        // Needs the public key set above. The server certificate's authority key identifier is
        // taken from this one, so the authority has to be made first.
        add_extension(c, signer, NID_subject_key_identifier, "hash");
    } else {
        add_extension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
        add_extension(c, signer, NID_ext_key_usage, "serverAuth");
        add_extension(c, signer, NID_subject_alt_name, alt_names);
        add_extension(c, signer, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last because the signature covers every field and extension; a change after it
    // would make the certificate invalid.
    if (!X509_sign(c, issuer_key ? issuer_key : key, EVP_sha256()))
        throw std::runtime_error("local server certificate: signing failed");
    return cert;
}

// Writes the certificate when one is given, otherwise the private key, unencrypted so that the
// server can load it without a passphrase. The file is closed before a failed write throws.
void write_pem(const std::string& path, X509* cert, EVP_PKEY* key) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("local server certificate: cannot write " + path);
    const bool ok = cert ? PEM_write_X509(f, cert) == 1
                         : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(f);
    if (!ok) throw std::runtime_error("local server certificate: cannot write " + path);
}

// The comparison is case-sensitive: "a.png" is image/png, while "a.PNG" falls through to the
// generic type.
const char* content_type(const std::filesystem::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".json") return "application/json";
    if (ext == ".txt") return "text/plain";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    return "application/octet-stream";
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

/// The path a request for `url` asks for, percent-decoded as the server's routing sees it, and
/// the host name it goes under; false for an address that is not https.
bool host_and_path(const std::string& url, std::string& host, std::string& path) {
    const std::string scheme = "https://";
    if (lower(url.substr(0, scheme.size())) != scheme) return false;
    const std::size_t start = scheme.size();
    const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
    std::string authority = url.substr(start, end - start);
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    host = lower(authority.substr(0, authority.find(':')));
    const std::size_t path_end = std::min(url.find_first_of("?#", end), url.size());
    const std::string raw = end < path_end ? url.substr(end, path_end - end) : "/";
    path.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Decodes only a percent sign followed by two hex digits; a cut-off "%4" at the end or a
        // "%zz" is kept as it stands.
        if (raw[i] == '%' && i + 2 < raw.size() &&
            std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
            path += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += raw[i];
        }
    }
    return true;
}

}  // namespace

// What body holds depends on kind: the content for body and chunked, the target for redirect,
// nothing for the others.
struct HttpsServer::Route {
    enum class Kind { body, stall, close_early, redirect, chunked };
    Kind kind = Kind::body;
    std::string body;
    int status = 200;
    std::string type = "application/octet-stream";
};

struct HttpsServer::Impl {
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;

    static void answer(HttpsServer& s, const httplib::Request& req, httplib::Response& res) {
        std::shared_ptr<const Route> r;
        {
            // The lock covers only the lookup. The shared pointer keeps the route alive if set()
            // replaces it while this request is still being answered.
            std::lock_guard lock(s.mutex_);
            const auto it = s.routes_.find(req.path);
            if (it != s.routes_.end()) r = it->second;
        }
        // Sleeps in 5 ms slices so that a stopping server need not sit out a long delay. The wait
        // rounds up: 12 ms takes three slices, 15 ms.
        for (int waited = 0; waited < s.delay_ms_ && !s.stopping_; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!r) return s.answer_from_folder(req.path, res);
        switch (r->kind) {
            case Route::Kind::body:
                res.status = r->status;
                res.set_content(r->body, r->type.c_str());
                return;
            case Route::Kind::redirect:
                res.set_redirect(r->body.starts_with("/") ? s.url(r->body) : r->body, r->status);
                return;
            case Route::Kind::stall:
                res.set_chunked_content_provider(
                    "text/plain", [&s](std::size_t, httplib::DataSink&) {
                        // 2000 waits of 10 ms make the 20 s limit, and stopping_ cuts it short.
                        // Returning false ends the transfer without a proper last chunk.
                        for (int i = 0; i < 2000 && !s.stopping_; ++i)
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        return false;
                    });
                return;
            case Route::Kind::close_early:
                res.set_content_provider(100000, "text/plain",
                                         [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                             sink.write("only a little", 13);
                                             return false;
                                         });
                return;
            case Route::Kind::chunked:
                // The provider runs after this function has returned, so it holds r by value. The
                // offset is what has been sent so far: 40000 bytes go out as 16384, 16384 and
                // 7232, then the call at offset 40000 finishes the answer.
                res.set_chunked_content_provider(
                    "text/plain", [r](std::size_t offset, httplib::DataSink& sink) {
                        if (offset >= r->body.size()) {
                            sink.done();
                            return true;
                        }
                        const std::size_t n = std::min<std::size_t>(16384, r->body.size() - offset);
                        return sink.write(r->body.data() + offset, n);
                    });
                return;
        }
    }
};

HttpsServer::HttpsServer(const std::string& folder, const std::vector<std::string>& host_names)
    : impl_(std::make_unique<Impl>()) {
    std::string alt_names = "IP:127.0.0.1";
    names_.push_back("127.0.0.1");
    for (const std::string& name : host_names) {
        alt_names += ",DNS:" + name;
        names_.push_back(lower(name));
    }
    // The authority's key stays in memory and is freed when the constructor ends; only the
    // server's key is written to the folder.
    Key ca_key(EVP_EC_gen("P-256"));
    Key server_key(EVP_EC_gen("P-256"));
    if (!ca_key || !server_key) throw std::runtime_error("local server certificate: no key");
    auto ca = make_cert(ca_key.get(), "chores local authority", 1, nullptr, nullptr, {});
    auto cert = make_cert(server_key.get(), "127.0.0.1", 2, ca.get(), ca_key.get(), alt_names);
    ca_file_ = folder + "/local-ca.pem";
    const std::string cert_file = folder + "/local-server.pem";
    const std::string key_file = folder + "/local-server-key.pem";
    write_pem(ca_file_, ca.get(), nullptr);
    write_pem(cert_file, cert.get(), nullptr);
    write_pem(key_file, nullptr, server_key.get());

    impl_->server = std::make_unique<httplib::SSLServer>(cert_file.c_str(), key_file.c_str());
    if (!impl_->server->is_valid())
        throw std::runtime_error("local server: its certificate is refused");
    // Without it each answer's last small write waits for the client's delayed acknowledgement
    // (some 40 ms on Linux), which every request of a run would pay.
    impl_->server->set_tcp_nodelay(true);
    // One catch-all handler looks paths up at request time, so routes can be added or replaced
    // while the server runs. The count goes up before the answer, so a stalled or delayed request
    // is already included.
    impl_->server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        ++requests_;
        Impl::answer(*this, req, res);
    });
    // Binding happens before the thread starts, so the port is known to url() and a failure throws
    // while there is no thread to join.
    port_ = impl_->server->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("local server: no port free on 127.0.0.1");
    impl_->thread = std::thread([this] { impl_->server->listen_after_bind(); });
    while (!impl_->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpsServer::~HttpsServer() {
    // Set before stop() so that handlers in a delay or a stall leave their loops; otherwise the
    // join could wait up to 20 s for a stalled one.
    stopping_ = true;
    impl_->server->stop();
    impl_->thread.join();
}

// The path is appended directly after the port, so it must begin with "/".
std::string HttpsServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

bool HttpsServer::stalls(const std::string& url) const {
    std::string host, path;
    if (!host_and_path(url, host, path)) return false;
    if (std::find(names_.begin(), names_.end(), host) == names_.end()) return false;
    std::lock_guard lock(mutex_);
    const auto it = routes_.find(path);
    return it != routes_.end() && it->second->kind == Route::Kind::stall;
}

// Replaces any route already under this path. Requests that looked up the old one finish with it,
// since routes are never modified once stored.
void HttpsServer::set(const std::string& path, Route r) {
    auto shared = std::make_shared<const Route>(std::move(r));
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(shared);
}

void HttpsServer::serve(const std::string& path, std::string body, int status, std::string type) {
    set(path, {Route::Kind::body, std::move(body), status, std::move(type)});
}

bool HttpsServer::serve_folder(const std::string& root, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Resolved once here because answer_from_folder() compares it with resolved file paths. On
    // failure the folder served before, if any, stays in place.
    fs::path folder = fs::canonical(root, ec);
    if (!ec && !fs::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        error = "cannot read the folder " + root + ": " + ec.message();
        return false;
    }
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
    return true;
}

void HttpsServer::answer_from_folder(const std::string& path, httplib::Response& res) const {
    namespace fs = std::filesystem;
    fs::path folder;
    {
        // Copied under the lock so that the file is read without holding it.
        std::lock_guard lock(mutex_);
        folder = folder_;
    }
    auto not_found = [&res] {
        res.status = 404;
        res.set_content("no such page", "text/plain");
    };
    if (folder.empty()) return not_found();
    // A file's path below the folder, step by step: no empty step, no "." or "..", so that the
    // address names one file as it is spelt, and nothing above the folder.
    fs::path relative;
    std::size_t from = 1;
    // The <= lets a trailing slash produce one last empty step: "/a/" gives "a", then "", and is
    // not found. "/a/b.png" gives "a" and "b.png".
    while (path.starts_with('/') && from <= path.size()) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string_view step = std::string_view(path).substr(from, slash - from);
        if (step.empty() || step == "." || step == ".." ||
            step.find('\0') != std::string_view::npos)
            return not_found();
        relative /= step;
        from = slash + 1;
    }
    if (relative.empty()) return not_found();
    // Where the file really is, links followed: only a regular file inside the folder is served.
    std::error_code ec;
    const fs::path file = fs::canonical(folder / relative, ec);
    if (ec || !fs::is_regular_file(file, ec)) return not_found();
    // With the folder /srv/files, a link resolving to /srv/other/x yields "../other/x", whose
    // first step shows that it lies outside.
    const fs::path within = file.lexically_relative(folder);
    if (within.empty() || *within.begin() == "..") return not_found();
    std::string body;
    host::FileProblem problem;
    // A file that exists but cannot be read answers 500 with the reason, which tells it apart from
    // a missing one.
    if (!host::read_data_file(file.string(), host::kMaxServedFileBytes, body, problem)) {
        res.status = 500;
        res.set_content(problem.reason, "text/plain");
        return;
    }
    res.status = 200;
    // The type follows the resolved file's extension, so for a link the target's name decides.
    res.set_content(std::move(body), content_type(file));
}

void HttpsServer::stall(const std::string& path) {
    set(path, {Route::Kind::stall, {}, 200, {}});
}

void HttpsServer::close_early(const std::string& path) {
    set(path, {Route::Kind::close_early, {}, 200, {}});
}

void HttpsServer::redirect(const std::string& path, const std::string& target) {
    set(path, {Route::Kind::redirect, target, 302, {}});
}

void HttpsServer::unannounced(const std::string& path, std::size_t bytes) {
    set(path, {Route::Kind::chunked, std::string(bytes, 'x'), 200, {}});
}

}  // namespace app
