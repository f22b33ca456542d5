/*
 * Loads libcurl with dlopen and fills a table of function pointers from it. load opens the library
 * and find looks up one function at a time; curl_library runs load once, keeps the outcome for the
 * whole process and hands out the table only when every function was found.
 */
#include "host/net/curl_library.hpp"

#include <dlfcn.h>

namespace host {

namespace {

// The run-time name of the library the development package's headers describe.
constexpr const char* curl_soname = "libcurl.so.4";

struct Loaded {
    CurlLibrary functions{};
    std::string error;  // empty: loaded
};

template <class F>
bool find(void* handle, const char* name, F& out, std::string& error) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out) error = std::string(curl_soname) + " has no " + name;
    return out != nullptr;
}

Loaded load() {
    Loaded l;
    // Never closed: transfers and clients may be made and dropped until the process ends.
    void* h = dlopen(curl_soname, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        // dlerror may return null, which a std::string cannot be built from.
        const char* why = dlerror();
        l.error = "cannot load " + std::string(curl_soname) + ": " + (why ? why : "unknown error");
        return l;
    }
    CurlLibrary& f = l.functions;
    std::string& e = l.error;
    // The && chain stops at the first missing function, so the error names that one.
    const bool all =
        find(h, "curl_global_init", f.global_init, e) &&
        find(h, "curl_global_cleanup", f.global_cleanup, e) &&
        find(h, "curl_multi_init", f.multi_init, e) &&
        find(h, "curl_multi_cleanup", f.multi_cleanup, e) &&
        find(h, "curl_multi_add_handle", f.multi_add_handle, e) &&
        find(h, "curl_multi_remove_handle", f.multi_remove_handle, e) &&
        find(h, "curl_multi_perform", f.multi_perform, e) &&
        find(h, "curl_multi_info_read", f.multi_info_read, e) &&
        find(h, "curl_multi_poll", f.multi_poll, e) &&
        find(h, "curl_multi_wakeup", f.multi_wakeup, e) &&
        find(h, "curl_easy_init", f.easy_init, e) &&
        find(h, "curl_easy_cleanup", f.easy_cleanup, e) &&
        find(h, "curl_easy_setopt", f.easy_setopt, e) &&
        find(h, "curl_easy_getinfo", f.easy_getinfo, e) &&
        find(h, "curl_easy_strerror", f.easy_strerror, e) &&
        find(h, "curl_slist_append", f.slist_append, e) &&
        find(h, "curl_slist_free_all", f.slist_free_all, e) && find(h, "curl_url", f.url, e) &&
        find(h, "curl_url_cleanup", f.url_cleanup, e) && find(h, "curl_url_set", f.url_set, e) &&
        find(h, "curl_url_get", f.url_get, e) && find(h, "curl_free", f.free_text, e);
    // The pointers found so far dangle after this, but the error is set, so curl_library never
    // hands the table out.
    if (!all) dlclose(h);
    return l;
}

}  // namespace

const CurlLibrary* curl_library(std::string& error) {
    // A failure is kept too: later calls return the same reason without trying again. On success
    // the caller's error is left untouched.
    static const Loaded loaded = load();  // once, whichever thread comes first
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace host
