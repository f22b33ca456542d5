#pragma once
// The tags the game knows. Code that compares an object's tag registers that tag beside its type
// (TypeBuilder::compares_tag), and a build list may add the designer's own ("tags": [...]); the
// level check reports any other tag an object or a tag field names, so a misspelt tag is found
// before the game runs rather than by a pick-up or a trigger that never reacts.
#include <set>
#include <string>
#include <string_view>

namespace host {

class TagTable {
public:
    /// The tag of an object that level data gives none.
    static constexpr std::string_view untagged = "Untagged";

    void add(std::string_view tag) { tags_.emplace(tag); }
    /// True for a registered tag, for "Untagged" and for the empty tag (no tag at all).
    [[nodiscard]] bool knows(std::string_view tag) const;
    /// The registered tag closest to tag, when it is near enough to be a slip of the keyboard
    /// ("Weapn", "weapon" for "Weapon"); empty otherwise, and for a tag longer than 32 bytes or
    /// a table of more than 256 tags, where the search would cost too much.
    [[nodiscard]] std::string nearest(std::string_view tag) const;
    /// `tag "Weapn" is not a known tag (did you mean "Weapon"?)`; empty for a known tag.
    [[nodiscard]] std::string problem(std::string_view tag) const;
    /// Every registered tag, in order.
    [[nodiscard]] const std::set<std::string, std::less<>>& all() const { return tags_; }

private:
    std::set<std::string, std::less<>> tags_;
};

}  // namespace host
