#pragma once
// libcurl, loaded with dlopen when the first network client is made rather than linked into the
// executable: libcurl brings some thirty libraries with it (TLS, HTTP/2, SSH, Kerberos, LDAP and
// theirs), and the dynamic loader would map and relocate them at the start of every command,
// scenarios without a network included.
#include <curl/curl.h>

#include <string>

namespace host {

/// The libcurl functions the network's client, its reachability probe and the certificate
/// defaults call: every use of libcurl goes through this one table.
struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    void (*global_cleanup)();
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM* multi);
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd extra_fds[], unsigned int extra_nfds,
                            int timeout_ms, int* numfds);
    CURLMcode (*multi_wakeup)(CURLM* multi);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL* easy);
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
    const char* (*easy_strerror)(CURLcode code);
    curl_slist* (*slist_append)(curl_slist* list, const char* entry);
    void (*slist_free_all)(curl_slist* list);
    CURLU* (*url)();
    void (*url_cleanup)(CURLU* handle);
    CURLUcode (*url_set)(CURLU* handle, CURLUPart what, const char* part, unsigned int flags);
    CURLUcode (*url_get)(const CURLU* handle, CURLUPart what, char** part, unsigned int flags);
    void (*free_text)(void* p);  // curl_free, for the texts url_get hands out
};

/// The library, loaded by the first call and kept until the process ends; null when it cannot be
/// loaded or lacks a function, with the reason in `error`.
const CurlLibrary* curl_library(std::string& error);

}  // namespace host
