/*
 * Copies the build list's tag names into the tag table, reporting bad entries by index without
 * stopping.
 */
#include "host/level/designer_tags.hpp"

#include <set>
#include <string_view>

#include "host/quote.hpp"

namespace host {

void read_designer_tags(const nlohmann::json& list, const std::string& path, TagTable& tags,
                        std::vector<Problem>* problems) {
    auto problem = [&](std::string field, std::string message) {
        if (problems) add_problem(*problems, {path, "", std::move(field), std::move(message)});
    };
    auto it = list.find("tags");
    // find also gives end for a document that is not an object, which then adds and reports
    // nothing.
    if (it == list.end()) return;
    if (!it->is_array()) {
        problem("tags", "expected a list of tag names");
        return;
    }
    // Views into the document's own strings, which stay put while the loop only reads list.
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& e = (*it)[i];
        const std::string at = "tags[" + std::to_string(i) + "]";
        if (!e.is_string() || e.get_ref<const std::string&>().empty()) {
            problem(at, "expected a tag name (a non-empty string), found " + shown(e));
            continue;
        }
        const std::string& tag = e.get_ref<const std::string&>();
        // For ["Mop", "Mop"] this reports tags[1], then still passes it to add.
        if (!seen.insert(tag).second) problem(at, "duplicate tag " + host::quoted(tag));
        tags.add(tag);
    }
}

}  // namespace host
