#pragma once
// Reads a scenario file into a Scenario: every key and every step checked, each step decoded into
// its typed action. Nothing later looks at the JSON of a step again.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scenario.hpp"

namespace app {

/// Reads and checks a scenario file; nullopt with every problem appended to errors, each as
/// "file: key: message".
std::optional<Scenario> read_scenario(const std::string& file, std::vector<std::string>& errors);

/// The same for a scenario already parsed; file names it in messages and its folder is where the
/// build list is looked for.
std::optional<Scenario> read_scenario(const nlohmann::json& doc, const std::string& file,
                                      std::vector<std::string>& errors);

}  // namespace app
