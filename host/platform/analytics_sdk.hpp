#pragma once
// The analytics SDK as the game sees it: a readiness check of its dependencies, and events by
// name. The answer to a check may come on another thread; poll(), called once a frame on the main
// thread, lets the answers due by then arrive before it returns.
#include <functional>
#include <string>
#include <string_view>

namespace host {

enum class DependencyStatus {
    available,  // every dependency is there: events can be sent
    unavailable_disabled,
    unavailable_invalid,
    unavailable_missing,
    unavailable_permission,
    unavailable_updating,
    unavailable_update_required,
    unavailable_other,
};

/// "available", "unavailable_missing", ...; "unknown" for a value outside the enum.
[[nodiscard]] std::string_view status_name(DependencyStatus s);
/// The status of that name; false when there is none.
[[nodiscard]] bool status_from_name(std::string_view name, DependencyStatus& out);

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;
    /// Checks (and tries to fix) the SDK's dependencies; answer is called later, on any thread.
    virtual void check_and_fix_dependencies(std::function<void(DependencyStatus)> answer) = 0;
    /// Sends one event without parameters.
    virtual void log_event(std::string_view name) = 0;
    /// Lets the answers due by now (the frame's real time in seconds) arrive.
    virtual void poll(double now) = 0;
};

}  // namespace host
