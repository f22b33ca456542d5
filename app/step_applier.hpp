#pragma once
// Applies one step of a scenario onto the runtime and the platform it runs on.
#include <optional>
#include <string>
#include <vector>

#include "app/scenario.hpp"
#include "host/platform/headless_platform.hpp"
#include "host/runtime.hpp"
#include "host/store/settings_store.hpp"

namespace app {

/// Applies the action; nullopt when it was applied, otherwise why it could not be ("no object at
/// \"Canvas/Nowhere\""). A peek changes nothing and always applies.
[[nodiscard]] std::optional<std::string> apply_step(const Action& action, host::Runtime& rt,
                                                    host::HeadlessPlatform& platform);

/// Writes each entry into the store as the int or the float it holds: a scenario's store before
/// the start, and a store step.
void write_store(const std::vector<host::StoreEntry>& entries, host::SettingsStore& store);

/// A call step: the object's first component (of the named type, when given) whose operation
/// takes the argument, called with it. nullopt when it was called, otherwise why not.
[[nodiscard]] std::optional<std::string> call_operation(const steps::Call& call, host::Runtime& rt);

}  // namespace app
