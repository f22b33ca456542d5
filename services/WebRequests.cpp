#include "services/WebRequests.hpp"

#include <exception>
#include <utility>

#include "host/files/data_folder.hpp"
#include "host/platform/http_client.hpp"
#include "host/quote.hpp"
#include "services/http_fetch.hpp"

namespace {

/// Runs one callback; what it throws ends the request with a log line instead of the program.
template <class F, class... A>
bool call_back(host::Runtime& rt, const std::string& url, F& f, A&&... args) {
    try {
        if (f) f(std::forward<A>(args)...);
        return true;
    } catch (const std::exception& e) {
        rt.log().error("WebRequests: the request for " + host::quoted(url) + " ended: " + e.what());
    } catch (...) {
        rt.log().error("WebRequests: the request for " + host::quoted(url) +
                       " ended: an exception that is not a std::exception");
    }
    return false;
}

/// The picture cache's part of a picture request.
struct PictureLookup {
    std::string url;
    std::string cache_name;
    bool cacheable = false;
};

/// What a picture request looks at inside the call, before any download: true when a built-in
/// texture or the cache answered it.
bool AnswerLocally(host::Runtime& rt, PictureLookup& p, WebRequests::TextureCallback& onSuccess) {
    p.cache_name = WebRequests::GetLastBit(p.url);
    const std::string base_name = p.cache_name.substr(0, p.cache_name.find('.'));
    rt.log().info(p.cache_name + "::" + base_name);

    if (const host::Sprite* built_in = rt.assets().sprite("Textures/" + base_name)) {
        auto texture = std::make_shared<host::Texture>();
        texture->name = built_in->name;
        texture->picture.width = built_in->width;
        texture->picture.height = built_in->height;
        call_back(rt, p.url, onSuccess, std::move(texture));
        return true;
    }

    // The cache name comes from the network: one that is no plain file name could reach outside
    // the data folder, so that picture is fetched but never cached.
    const host::DataFolder folder(rt.persistent_data_path());
    p.cacheable = host::DataFolder::is_plain_name(p.cache_name);
    if (!p.cacheable) {
        rt.log().info("WebRequests: " + host::quoted(p.url) +
                      " is not cached: its last segment is not a plain file name");
        return false;
    }
    if (!folder.exists(p.cache_name)) return false;
    rt.log().info("Image_Exist_In_Memory=" + folder.path() + "/" + p.cache_name);
    std::vector<std::uint8_t> bytes;
    std::string error;
    auto texture = std::make_shared<host::Texture>(host::Texture::blank(8, 8));
    texture->name = p.cache_name;
    if (folder.read_all(p.cache_name, bytes, error) && texture->load_image(bytes, error)) {
        call_back(rt, p.url, onSuccess, std::move(texture));
        return true;
    }
    // A damaged cache file is no picture: it goes, and the picture is fetched again.
    std::string not_removed;
    folder.remove(p.cache_name, not_removed);
    rt.log().error("WebRequests: the cached picture " + folder.path() + "/" + p.cache_name +
                   " is damaged (" + error + "); removed, fetching " + p.url + " again");
    return false;
}

/// The end of a picture download: the picture decoded, cached and handed over.
void FinishPicture(host::Runtime& rt, const PictureLookup& p, const host::HttpResponse& response,
                   WebRequests::ErrorCallback& onError, WebRequests::TextureCallback& onSuccess) {
    if (!response.ok()) {
        call_back(rt, p.url, onError, response.error);
        return;
    }
    auto texture = std::make_shared<host::Texture>(host::Texture::blank(8, 8));
    texture->name = p.cache_name;
    std::string error;
    const auto* body = reinterpret_cast<const std::uint8_t*>(response.body.data());
    if (!texture->load_image({body, response.body.size()}, error)) {
        call_back(rt, p.url, onError, "the picture from " + p.url + " does not decode: " + error);
        return;
    }
    if (p.cacheable) {
        std::vector<std::uint8_t> png;
        const host::DataFolder folder(rt.persistent_data_path());
        if (!host::encode_png(texture->picture, png, error) ||
            !folder.write_all(p.cache_name, png, error)) {
            // As an exception in the routine would: the request ends, logged, with no callback.
            rt.log().error("WebRequests: the request for " + host::quoted(p.url) +
                           " ended: the picture cannot be cached: " + error);
            return;
        }
    }
    call_back(rt, p.url, onSuccess, std::move(texture));
}

}  // namespace

host::Routine WebRequestsHost::Download(std::string url,
                                        std::function<void(const host::HttpResponse&)> finish) {
    return services::fetch(runtime(), std::move(url), std::move(finish));
}

void WebRequestsHost::on_destroy() {
    if (WebRequests::Instance.get() == this) WebRequests::Instance = nullptr;
}

WebRequestsHost& WebRequests::Init(host::Runtime& rt) {
    WebRequestsHost* h = Instance.get();
    if (!h || h->object().destroy_queued() || &h->runtime() != &rt) {
        host::Object& obj = rt.create_object("WebRequests", nullptr);
        h = &obj.add_component<WebRequestsHost>();
        Instance = h;
    }
    return *h;
}

void WebRequests::Get(host::Runtime& rt, const std::string& url, ErrorCallback onError,
                      TextCallback onSuccess) {
    WebRequestsHost& h = Init(rt);
    h.start_routine(
        h.Download(url, [&rt, url, onError = std::move(onError),
                         onSuccess = std::move(onSuccess)](const host::HttpResponse& r) mutable {
            if (r.ok())
                call_back(rt, url, onSuccess, r.body);
            else
                call_back(rt, url, onError, r.error);
        }));
}

host::RoutineId WebRequests::GetTexture(host::Runtime& rt, const std::string& url,
                                        ErrorCallback onError, TextureCallback onSuccess,
                                        bool /*is_cache*/) {
    WebRequestsHost& h = Init(rt);
    PictureLookup p{url, {}, false};
    if (AnswerLocally(rt, p, onSuccess)) return {};
    return h.start_routine(
        h.Download(url, [&rt, p, onError = std::move(onError),
                         onSuccess = std::move(onSuccess)](const host::HttpResponse& r) mutable {
            FinishPicture(rt, p, r, onError, onSuccess);
        }));
}

void WebRequests::StopAllRequests(host::Runtime& rt) {
    Init(rt).stop_all_routines();
}

std::string WebRequests::GetLastBit(const std::string& s) {
    const auto slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}
