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
/// \"Canvas/Nowhere\""). A peek changes nothing and always applies. called, when given, receives
/// the transcript line of a call of a scenario operation (see call_operation).
[[nodiscard]] std::optional<std::string> apply_step(const Action& action, host::Runtime& rt,
                                                    host::HeadlessPlatform& platform,
                                                    std::string* called = nullptr);

/// Writes each entry into the store as the int or the float it holds: a scenario's store before
/// the start, and a store step.
void write_store(const std::vector<host::StoreEntry>& entries, host::SettingsStore& store);

/// A call step: the object's first component (of the named type, when given) with a scenario
/// operation of that name, called with the step's arguments; else the first whose operation takes
/// the argument, called with it. nullopt when it was called, otherwise why not. For a scenario
/// operation, called (when given) receives what the transcript shows of the call:
/// `call PATH Type.Op(ARGS) -> VALUE` (no " -> VALUE" when it returns nothing).
[[nodiscard]] std::optional<std::string> call_operation(const steps::Call& call, host::Runtime& rt,
                                                        std::string* called = nullptr);

}  // namespace app
