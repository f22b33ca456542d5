#pragma once
// What the game asks of the phone's operating system. The headless form records every request.
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class Reachability { none, carrier_data, local_area };

class AppServices {
public:
    virtual ~AppServices() = default;
    /// Hands an address (web page, store page) to the system.
    virtual void open_url(const std::string& url) = 0;
    [[nodiscard]] virtual std::string package_identifier() const = 0;
    [[nodiscard]] virtual Reachability reachability() const = 0;
    /// Keeps the screen from dimming or locking while the game runs.
    virtual void set_keep_awake(bool on) = 0;
    /// True when an app with this package identifier is installed and can be launched; a check
    /// that fails in any way answers false.
    [[nodiscard]] virtual bool is_app_installed(const std::string& package) const = 0;
};

/// Records what was asked; reachability and the package identifier are set by tests and scenarios.
class HeadlessAppServices final : public AppServices {
public:
    void open_url(const std::string& url) override { opened_urls.push_back(url); }
    [[nodiscard]] std::string package_identifier() const override { return package_id; }
    [[nodiscard]] Reachability reachability() const override { return network; }
    void set_keep_awake(bool on) override { keep_awake = on; }
    /// The desktop has no other apps: the installed ones are a list in the configuration.
    [[nodiscard]] bool is_app_installed(const std::string& package) const override;

    std::vector<std::string> opened_urls;
    std::string package_id = "com.example.chores";
    Reachability network = Reachability::local_area;
    bool keep_awake = false;
    std::vector<std::string> installed_packages;  // see parse_installed_packages
};

/// A package identifier: letters, digits and underscores in dot-separated segments, each segment
/// starting with a letter, at least two segments ("com.example.chores").
[[nodiscard]] bool valid_package_identifier(std::string_view id);

/// The configuration's list of installed apps, "com.a.one, com.b.two": identifiers separated by
/// commas or blanks. An entry that is not a package identifier is left out, with a problem that
/// names it and its place in the list.
[[nodiscard]] std::vector<std::string> parse_installed_packages(std::string_view text,
                                                                std::vector<std::string>& problems);

/// The phone's vibration motor.
class Vibration {
public:
    virtual ~Vibration() = default;
    virtual void vibrate(int milliseconds) = 0;
};

class HeadlessVibration final : public Vibration {
public:
    void vibrate(int milliseconds) override { pulses.push_back(milliseconds); }
    std::vector<int> pulses;
};

}  // namespace host
