#pragma once
// Fetches a text or a picture over HTTP and hands the result to a callback. WebRequests has no
// instances: its requests run as timed routines on a WebRequestsHost that it makes on first use,
// on an invisible root object "WebRequests" of the active scene (not kept across scene loads; the
// next request after a load makes a new one).
//
// A picture is looked for first among the built-in textures ("Textures/" and the cache name up to
// its first "."), then in the picture cache, a PNG file in the "pictures" folder of the player's
// data folder named by the last segment of the address (services/picture_cache.hpp); only then is
// it downloaded, and it joins the cache. A picture found locally is handed over before GetTexture
// returns; everything else calls back later, from the host's routine, on the main thread.
// Exactly one callback runs for every request that is not abandoned (StopAllRequests, or its host
// gone with a scene load): a picture that cannot be cached is still handed over.
//
//   WebRequests::GetTexture(runtime(), url,
//       [this](const std::string& error) { runtime().log().error(error); },
//       [this](std::shared_ptr<host::Texture> picture) { Show(std::move(picture)); });
#include <functional>
#include <memory>
#include <string>

#include "host/host.hpp"
#include "host/image/texture.hpp"

namespace host {
struct HttpResponse;
}

/// Runs WebRequests' routines; no fields and no operations of its own.
class WebRequestsHost : public host::Component {
public:
    void on_destroy() override;

    /// Waits for the transfer of one request frame by frame, then hands its answer to `finish`.
    host::Routine Download(std::string url, std::function<void(const host::HttpResponse&)> finish);
};

class WebRequests {
public:
    using ErrorCallback = std::function<void(const std::string& error)>;
    using TextCallback = std::function<void(const std::string& text)>;
    using TextureCallback = std::function<void(std::shared_ptr<host::Texture> texture)>;

    /// Starts a text GET; exactly one callback runs when it ends, with the error text or the body.
    static void Get(host::Runtime& rt, const std::string& url, ErrorCallback onError,
                    TextCallback onSuccess);
    /// Starts a picture lookup or download; `is_cache` has no effect: every picture goes through
    /// the cache. Returns the routine of the download; a picture found locally has been handed
    /// to onSuccess already, and the id then names no routine (it reads as finished).
    static host::RoutineId GetTexture(host::Runtime& rt, const std::string& url,
                                      ErrorCallback onError, TextureCallback onSuccess,
                                      bool is_cache = true);
    /// Abandons every pending request: none of their callbacks runs and none writes a file.
    static void StopAllRequests(host::Runtime& rt);
    /// The part of s after its last "/", or all of s when it holds none.
    [[nodiscard]] static std::string GetLastBit(const std::string& s);

    /// The host of the runtime's current requests; absent before the first and after a scene
    /// load.
    [[nodiscard]] static host::Ref<WebRequestsHost>& Instance(host::Runtime& rt) {
        return rt.slot<host::InstanceSlot<WebRequestsHost>>().instance;
    }

private:
    static WebRequestsHost& Init(host::Runtime& rt);
};
