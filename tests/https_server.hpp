#pragma once
// A real HTTPS server on 127.0.0.1 for the network's tests and benchmarks, with a certificate
// authority and a server certificate (for the address 127.0.0.1 only) made when it starts. The
// client trusts it through ca_file(); "https://localhost:PORT" reaches the same server under a
// name its certificate does not hold. It counts the requests it receives.
//
//   TestHttpsServer server(folder);
//   server.serve("/feed.json", R"({"apps": []})");
//   server.stall("/slow");
//   host::CurlHttpClient http({server.ca_file()});
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace net_test {

namespace detail {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

inline void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("test certificate: bad extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

/// A certificate for `key` signed by the issuer (itself when the issuer is null).
inline Cert make_cert(EVP_PKEY* key, const char* common_name, long serial, X509* issuer,
                      EVP_PKEY* issuer_key) {
    Cert cert(X509_new());
    X509* c = cert.get();
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 86400);
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
    X509* signer = issuer ? issuer : c;
    X509_set_issuer_name(c, X509_get_subject_name(signer));
    if (!issuer) {
        add_extension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        add_extension(c, signer, NID_subject_key_identifier, "hash");
    } else {
        add_extension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
        add_extension(c, signer, NID_ext_key_usage, "serverAuth");
        add_extension(c, signer, NID_subject_alt_name, "IP:127.0.0.1");
        add_extension(c, signer, NID_authority_key_identifier, "keyid:always");
    }
    if (!X509_sign(c, issuer_key ? issuer_key : key, EVP_sha256()))
        throw std::runtime_error("test certificate: signing failed");
    return cert;
}

inline void write_pem(const std::string& path, X509* cert, EVP_PKEY* key) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("test certificate: cannot write " + path);
    const bool ok = cert ? PEM_write_X509(f, cert) == 1
                         : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(f);
    if (!ok) throw std::runtime_error("test certificate: cannot write " + path);
}

}  // namespace detail

class TestHttpsServer {
public:
    /// Makes its certificates in `folder` (which must exist) and starts serving.
    explicit TestHttpsServer(const std::string& folder) {
        detail::Key ca_key(EVP_EC_gen("P-256"));
        detail::Key server_key(EVP_EC_gen("P-256"));
        auto ca = detail::make_cert(ca_key.get(), "chores test authority", 1, nullptr, nullptr);
        auto cert = detail::make_cert(server_key.get(), "127.0.0.1", 2, ca.get(), ca_key.get());
        ca_file_ = folder + "/test-ca.pem";
        const std::string cert_file = folder + "/test-server.pem";
        const std::string key_file = folder + "/test-server-key.pem";
        detail::write_pem(ca_file_, ca.get(), nullptr);
        detail::write_pem(cert_file, cert.get(), nullptr);
        detail::write_pem(key_file, nullptr, server_key.get());

        server_ = std::make_unique<httplib::SSLServer>(cert_file.c_str(), key_file.c_str());
        if (!server_->is_valid()) throw std::runtime_error("test server: certificate refused");
        server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            ++requests_;
            answer(req, res);
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("test server: no port on 127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestHttpsServer() {
        stopping_ = true;
        server_->stop();
        thread_.join();
    }
    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    /// The address of a path on this server, under the name its certificate holds.
    [[nodiscard]] std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] const std::string& ca_file() const { return ca_file_; }
    /// Requests received so far, whatever they asked.
    [[nodiscard]] int requests() const { return requests_; }

    /// Answers `path` with this body and status.
    void serve(const std::string& path, std::string body, int status = 200,
               std::string type = "application/octet-stream") {
        set(path, {Kind::body, std::move(body), status, std::move(type)});
    }
    /// Sends the headers of `path` and then nothing, until the server stops or 20 s pass.
    void stall(const std::string& path) { set(path, {Kind::stall, {}, 200, {}}); }
    /// Promises `length` bytes for `path`, sends a few and closes the connection.
    void close_early(const std::string& path) { set(path, {Kind::close_early, {}, 200, {}}); }
    /// Answers `path` with a redirect to `target` (a path on this server or an address).
    void redirect(const std::string& path, const std::string& target) {
        set(path, {Kind::redirect, target, 302, {}});
    }
    /// Sends `bytes` bytes for `path` in chunks, without announcing the length first.
    void unannounced(const std::string& path, std::size_t bytes) {
        set(path, {Kind::chunked, std::string(bytes, 'x'), 200, {}});
    }

private:
    enum class Kind { body, stall, close_early, redirect, chunked };
    struct Route {
        Kind kind = Kind::body;
        std::string body;
        int status = 200;
        std::string type = "application/octet-stream";
    };

    void set(const std::string& path, Route r) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(r);
    }

    void answer(const httplib::Request& req, httplib::Response& res) {
        Route r;
        {
            std::lock_guard lock(mutex_);
            const auto it = routes_.find(req.path);
            if (it == routes_.end()) {
                res.status = 404;
                res.set_content("no such page", "text/plain");
                return;
            }
            r = it->second;
        }
        switch (r.kind) {
            case Kind::body:
                res.status = r.status;
                res.set_content(r.body, r.type.c_str());
                return;
            case Kind::redirect:
                res.set_redirect(r.body.starts_with("/") ? url(r.body) : r.body, r.status);
                return;
            case Kind::stall:
                res.set_chunked_content_provider(
                    "text/plain", [this](std::size_t, httplib::DataSink&) {
                        for (int i = 0; i < 2000 && !stopping_; ++i)
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        return false;
                    });
                return;
            case Kind::close_early:
                res.set_content_provider(100000, "text/plain",
                                         [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                             sink.write("only a little", 13);
                                             return false;
                                         });
                return;
            case Kind::chunked: {
                auto body = std::make_shared<std::string>(std::move(r.body));
                res.set_chunked_content_provider(
                    "text/plain", [body](std::size_t offset, httplib::DataSink& sink) {
                        if (offset >= body->size()) {
                            sink.done();
                            return true;
                        }
                        const std::size_t n = std::min<std::size_t>(16384, body->size() - offset);
                        return sink.write(body->data() + offset, n);
                    });
                return;
            }
        }
    }

    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::string ca_file_;
    std::atomic<int> requests_{0};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::map<std::string, Route> routes_;
};

}  // namespace net_test
