#include "host/net/ca_bundle.hpp"

#include "host/files/data_file.hpp"
#include "host/net/curl_library.hpp"

#include <curl/curl.h>

#include <filesystem>
#include <system_error>

namespace host {

namespace {

constexpr std::string_view certificate_start = "-----BEGIN CERTIFICATE-----";

/// The whole file as text; nullopt with the reason (a folder, a FIFO or a device is refused before
/// it is opened, as every file a player names is).
std::optional<std::string> read_text(const std::string& file, std::string& why) {
    std::string text;
    FileProblem problem;
    if (!read_data_file(file, kMaxCertificateBytes, text, problem)) {
        why = "cannot read " + problem.file + ": " + problem.why();
        return std::nullopt;
    }
    return text;
}

/// The bundle file and the folder this libcurl trusts by default; empty when built without.
struct Defaults {
    std::string bundle, folder;
};
Defaults defaults() {
    Defaults d;
    std::string unavailable;
    const CurlLibrary* curl = curl_library(unavailable);
    if (!curl) return d;
    curl->global_init(CURL_GLOBAL_DEFAULT);
    if (CURL* e = curl->easy_init()) {
        char* path = nullptr;
        if (curl->easy_getinfo(e, CURLINFO_CAINFO, &path) == CURLE_OK && path) d.bundle = path;
        path = nullptr;
        if (curl->easy_getinfo(e, CURLINFO_CAPATH, &path) == CURLE_OK && path) d.folder = path;
        curl->easy_cleanup(e);
    }
    curl->global_cleanup();
    return d;
}

/// The text of a file of certificates; nullopt with why.
std::optional<std::string> read_certificates(const std::string& file, std::string& why) {
    auto text = read_text(file, why);
    if (text && text->find(certificate_start) == std::string::npos) {
        why = file + " holds no certificate (no \"" + std::string(certificate_start) + "\" line)";
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::optional<std::string> ca_bundle_with(const std::string& base, const std::string& extra,
                                          std::string& why) {
    auto added = read_certificates(extra, why);
    if (!added) return std::nullopt;
    std::string pem;
    if (!base.empty()) {
        auto named = read_text(base, why);
        if (!named) return std::nullopt;
        pem = std::move(*named);
    } else if (const std::string file = defaults().bundle; !file.empty()) {
        // A machine without the system's bundle still trusts the one added.
        std::string ignored;
        pem = read_text(file, ignored).value_or("");
    }
    if (!pem.empty() && pem.back() != '\n') pem += '\n';
    return pem + *added;
}

bool add_ca_file(CurlHttpSettings& settings, const std::string& extra, std::string& why) {
    if (settings.ca_bundle_path.empty()) {
        std::error_code ec;
        if (const std::string folder = defaults().folder;
            !folder.empty() && std::filesystem::is_directory(folder, ec)) {
            if (!read_certificates(extra, why)) return false;
            settings.ca_bundle_path = extra;
            return true;
        }
    }
    auto pem = ca_bundle_with(settings.ca_bundle_path, extra, why);
    if (!pem) return false;
    settings.ca_pem = std::move(*pem);
    return true;
}

}  // namespace host
