#include "services/WebRequests.hpp"

#include <exception>
#include <utility>

#include "host/files/data_folder.hpp"
#include "host/platform/http_client.hpp"
#include "host/quote.hpp"
#include "services/http_fetch.hpp"
#include "services/picture_cache.hpp"

namespace {

/// Runs one callback; what it throws ends the request with a log line instead of the program.
template <class F, class... A>
void call_back(host::Runtime& rt, const std::string& url, F& f, A&&... args) {
    try {
        if (f) f(std::forward<A>(args)...);
    } catch (const std::exception& e) {
        rt.log().error("WebRequests: the request for " + host::quoted(url) + " ended: " + e.what());
    } catch (...) {
        rt.log().error("WebRequests: the request for " + host::quoted(url) +
                       " ended: an exception that is not a std::exception");
    }
}

/// The two callbacks of one request, of which exactly one runs, once: a requester that is never
/// answered waits for ever, and one answered twice shows the wrong picture or none.
template <class Success>
class Answer {
public:
    Answer(host::Runtime& rt, std::string url, WebRequests::ErrorCallback on_error,
           Success on_success)
        : rt_(&rt),
          url_(std::move(url)),
          on_error_(std::move(on_error)),
          on_success_(std::move(on_success)) {}

    [[nodiscard]] bool given() const { return given_; }

    template <class V>
    void succeed(V&& value) {
        if (std::exchange(given_, true)) return;
        call_back(*rt_, url_, on_success_, std::forward<V>(value));
    }
    void fail(const std::string& error) {
        if (std::exchange(given_, true)) return;
        call_back(*rt_, url_, on_error_, error);
    }

private:
    host::Runtime* rt_;
    std::string url_;
    WebRequests::ErrorCallback on_error_;
    Success on_success_;
    bool given_ = false;
};

using TextAnswer = Answer<WebRequests::TextCallback>;
using PictureAnswer = Answer<WebRequests::TextureCallback>;

/// The picture cache's part of a picture request.
struct PictureLookup {
    std::string url;
    std::string cache_name;  // the address's last segment; it names the texture
    std::string folder;      // the picture cache's folder
    std::string cache_file;  // the file in that folder; empty when the picture is not cached

    [[nodiscard]] std::string cache_path() const { return folder + "/" + cache_file; }
};

/// What a picture request looks at inside the call, before any download: true when a built-in
/// texture or the cache answered it.
bool AnswerLocally(host::Runtime& rt, PictureLookup& p, PictureAnswer& answer) {
    p.cache_name = WebRequests::GetLastBit(p.url);
    const std::string base_name = p.cache_name.substr(0, p.cache_name.find('.'));
    rt.log().info(p.cache_name + "::" + base_name);

    if (const host::Sprite* built_in = rt.assets().sprite("Textures/" + base_name)) {
        auto texture = std::make_shared<host::Texture>();
        texture->name = built_in->name;
        texture->picture.width = built_in->width;
        texture->picture.height = built_in->height;
        answer.succeed(std::move(texture));
        return true;
    }

    // The cache name comes from the network: one that could reach outside the cache's folder,
    // or that no file system takes, is fetched but never cached.
    services::PictureCacheName name = services::picture_cache_name(p.cache_name);
    if (!name.refusal.empty()) {
        rt.log().info("WebRequests: " + host::quoted(p.url) + " is not cached: " + name.refusal);
        return false;
    }
    p.folder = services::picture_cache_folder(rt.persistent_data_path());
    p.cache_file = std::move(name.name);
    const host::DataFolder folder(p.folder);
    if (!folder.exists(p.cache_file)) return false;
    rt.log().info("Image_Exist_In_Memory=" + p.cache_path());
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!folder.read_all(p.cache_file, bytes, error)) {
        // Not known to be damaged, so it stays; the download replaces it if it can.
        rt.log().error("WebRequests: the cached picture " + p.cache_path() + " cannot be used (" +
                       error + "); fetching " + p.url + " again");
        return false;
    }
    auto texture = std::make_shared<host::Texture>(host::Texture::blank(8, 8));
    texture->name = p.cache_name;
    if (texture->load_image(bytes, error)) {
        answer.succeed(std::move(texture));
        return true;
    }
    // A damaged cache file is no picture: it goes, and the picture is fetched again.
    std::string not_removed;
    folder.remove(p.cache_file, not_removed);
    rt.log().error("WebRequests: the cached picture " + p.cache_path() + " is damaged (" + error +
                   "); removed, fetching " + p.url + " again");
    return false;
}

/// Writes a downloaded picture to the cache; false with the reason, naming the file, in `error`.
bool CachePicture(const PictureLookup& p, const host::Picture& picture, std::string& error) {
    std::vector<std::uint8_t> png;
    if (!host::encode_png(picture, png, error)) {
        error = p.cache_path() + ": cannot be encoded as PNG: " + error;
        return false;
    }
    return host::DataFolder(p.folder).write_all(p.cache_file, png, error);
}

/// The end of a picture download: the picture decoded, cached and handed over. A picture that
/// cannot be cached is still handed over: the cache only saves a later download.
void FinishPicture(host::Runtime& rt, const PictureLookup& p, const host::HttpResponse& response,
                   PictureAnswer& answer) {
    if (!response.ok()) {
        answer.fail(response.error);
        return;
    }
    auto texture = std::make_shared<host::Texture>(host::Texture::blank(8, 8));
    texture->name = p.cache_name;
    std::string error;
    const auto* body = reinterpret_cast<const std::uint8_t*>(response.body.data());
    if (!texture->load_image({body, response.body.size()}, error)) {
        answer.fail("the picture from " + p.url + " does not decode: " + error);
        return;
    }
    if (!p.cache_file.empty() && !CachePicture(p, texture->picture, error)) {
        rt.log().error("WebRequests: the picture from " + p.url +
                       " is handed over uncached: " + error);
    }
    answer.succeed(std::move(texture));
}

/// Runs the end of a request; what it throws before an answer was given becomes the answer.
template <class Success, class F>
void Finish(Answer<Success>& answer, const std::string& url, F&& finish) {
    try {
        finish();
    } catch (const std::exception& e) {
        answer.fail("the request for " + url + " failed: " + e.what());
    } catch (...) {
        answer.fail("the request for " + url + " failed");
    }
}

}  // namespace

host::Routine WebRequestsHost::Download(std::string url,
                                        std::function<void(const host::HttpResponse&)> finish) {
    return services::fetch(runtime(), std::move(url), std::move(finish));
}

void WebRequestsHost::on_destroy() {
    if (host::Ref<WebRequestsHost>& live = WebRequests::Instance(runtime()); live.get() == this)
        live = nullptr;
}

WebRequestsHost& WebRequests::Init(host::Runtime& rt) {
    host::Ref<WebRequestsHost>& live = Instance(rt);
    WebRequestsHost* h = live.get();
    if (!h || h->object().destroy_queued()) {
        host::Object& obj = rt.create_object("WebRequests", nullptr);
        h = &obj.add_component<WebRequestsHost>();
        live = h;
    }
    return *h;
}

void WebRequests::Get(host::Runtime& rt, const std::string& url, ErrorCallback onError,
                      TextCallback onSuccess) {
    WebRequestsHost& h = Init(rt);
    h.start_routine(h.Download(
        url, [url, answer = TextAnswer(rt, url, std::move(onError), std::move(onSuccess))](
                 const host::HttpResponse& r) mutable {
            Finish(answer, url, [&] {
                if (r.ok())
                    answer.succeed(r.body);
                else
                    answer.fail(r.error);
            });
        }));
}

host::RoutineId WebRequests::GetTexture(host::Runtime& rt, const std::string& url,
                                        ErrorCallback onError, TextureCallback onSuccess,
                                        bool /*is_cache*/) {
    WebRequestsHost& h = Init(rt);
    PictureLookup p{url, {}, {}, {}};
    PictureAnswer answer(rt, url, std::move(onError), std::move(onSuccess));
    if (AnswerLocally(rt, p, answer)) return {};
    return h.start_routine(
        h.Download(url, [&rt, p, answer = std::move(answer)](const host::HttpResponse& r) mutable {
            Finish(answer, p.url, [&] { FinishPicture(rt, p, r, answer); });
        }));
}

void WebRequests::StopAllRequests(host::Runtime& rt) {
    Init(rt).stop_all_routines();
}

std::string WebRequests::GetLastBit(const std::string& s) {
    const auto slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}
