#pragma once
// The ad network's SDK as the game sees it: initialise, interstitials, banner views. The network
// answers later; poll(), called once a frame on the main thread, delivers every answer that is due,
// so the handlers the game attaches always run on the main thread and may touch the world.
#include <functional>
#include <memory>
#include <string>

namespace host {

/// The SDK's empty default request.
struct AdRequest {};

enum class AdSize { banner };  // the standard banner, 320 x 50
enum class AdPosition { top, bottom };

/// What an interstitial tells the game; a handler left empty is not called.
struct InterstitialHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failed_to_load;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leaving_application;
};

/// One full-screen advertisement: loaded once, shown once.
class Interstitial {
public:
    virtual ~Interstitial() = default;
    [[nodiscard]] virtual const std::string& unit() const = 0;
    /// Starts loading; `loaded` or `failed_to_load` follows in a later poll.
    virtual void load(const AdRequest& request) = 0;
    [[nodiscard]] virtual bool is_loaded() const = 0;
    /// Shows a loaded one (`opening`, later `closed`); does nothing otherwise.
    virtual void show() = 0;
    /// Frees it: no handler is called any more.
    virtual void destroy() = 0;

    InterstitialHandlers handlers;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    [[nodiscard]] virtual const std::string& unit() const = 0;
    [[nodiscard]] virtual AdSize size() const = 0;
    [[nodiscard]] virtual AdPosition position() const = 0;
    virtual void load(const AdRequest& request) = 0;
};

class AdSdk {
public:
    virtual ~AdSdk() = default;
    /// Starts the SDK; done is called in a later poll.
    virtual void initialize(std::function<void()> done) = 0;
    /// A new interstitial for the unit; the SDK forgets it once the caller lets go of it.
    virtual std::shared_ptr<Interstitial> create_interstitial(const std::string& unit) = 0;
    virtual std::shared_ptr<BannerView> create_banner(const std::string& unit, AdSize size,
                                                      AdPosition position) = 0;
    /// Delivers, on the calling thread, what is due by now (the frame's real time in seconds).
    virtual void poll(double now) = 0;
};

}  // namespace host
