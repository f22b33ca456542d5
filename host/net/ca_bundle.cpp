#include "host/net/ca_bundle.hpp"

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace host {

namespace {

constexpr std::string_view certificate_start = "-----BEGIN CERTIFICATE-----";

/// The whole file as text; nullopt with the system's reason.
std::optional<std::string> read_text(const std::string& file, std::string& why) {
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot read " + file + ": " + (errno ? std::strerror(errno) : "cannot be opened");
        return std::nullopt;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        why = "cannot read " + file + ": a read failed";
        return std::nullopt;
    }
    return text;
}

/// The bundle file this libcurl trusts by default; empty when it was built without one.
std::string default_bundle() {
    std::string file;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    if (CURL* e = curl_easy_init()) {
        char* path = nullptr;
        if (curl_easy_getinfo(e, CURLINFO_CAINFO, &path) == CURLE_OK && path) file = path;
        curl_easy_cleanup(e);
    }
    curl_global_cleanup();
    return file;
}

}  // namespace

std::optional<std::string> ca_bundle_with(const std::string& base, const std::string& extra,
                                          std::string& why) {
    auto added = read_text(extra, why);
    if (!added) return std::nullopt;
    if (added->find(certificate_start) == std::string::npos) {
        why = extra + " holds no certificate (no \"" + std::string(certificate_start) + "\" line)";
        return std::nullopt;
    }
    std::string pem;
    if (!base.empty()) {
        auto named = read_text(base, why);
        if (!named) return std::nullopt;
        pem = std::move(*named);
    } else if (const std::string file = default_bundle(); !file.empty()) {
        // A machine without the system's bundle still trusts the one added.
        std::string ignored;
        pem = read_text(file, ignored).value_or("");
    }
    if (!pem.empty() && pem.back() != '\n') pem += '\n';
    return pem + *added;
}

}  // namespace host
