#pragma once
// The build list's own tags: "tags": ["Mop", "Sofa"] names tags that only designers use (to sort
// objects, say), which no code registers. With the tags the code compares they make the tags a
// level may use.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/level/level_defs.hpp"
#include "host/tag_table.hpp"

namespace host {

/// Adds the "tags" of the build list document list (read from path) to tags. Its problems (not a
/// list, an entry that is not a non-empty string, a tag listed twice) go to problems; with none
/// given, what can be read is taken and the rest passed over.
void read_designer_tags(const nlohmann::json& list, const std::string& path, TagTable& tags,
                        std::vector<Problem>* problems);

}  // namespace host
