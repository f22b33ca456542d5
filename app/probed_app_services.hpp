#pragma once
// The window's app services: what the headless double answers and records (the package
// identifier, the installed apps, the addresses handed over, keeping awake), with the network's
// reachability as a probe last found it instead of a scripted value.
#include <string>

#include "host/net/reachability_probe.hpp"
#include "host/platform/app_services.hpp"

namespace app {

class ProbedAppServices final : public host::AppServices {
public:
    ProbedAppServices(host::HeadlessAppServices& rest, const host::ReachabilityProbe& probe)
        : rest_(rest), probe_(probe) {}

    void open_url(const std::string& url) override { rest_.open_url(url); }
    [[nodiscard]] std::string package_identifier() const override {
        return rest_.package_identifier();
    }
    [[nodiscard]] host::Reachability reachability() const override { return probe_.last(); }
    void set_keep_awake(bool on) override { rest_.set_keep_awake(on); }
    [[nodiscard]] bool is_app_installed(const std::string& package) const override {
        return rest_.is_app_installed(package);
    }

private:
    host::HeadlessAppServices& rest_;
    const host::ReachabilityProbe& probe_;
};

}  // namespace app
