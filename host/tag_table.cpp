#include "host/tag_table.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "host/quote.hpp"

namespace host {

namespace {

/// The hint's distance costs the tag's length times each known tag's, so it is only sought for
/// tags of at most this many bytes, among known tags as short, in a table of at most
/// kMostHintedTags: whatever the data holds, a thousand problems cost well under a second.
constexpr std::size_t kLongestHinted = 32;
constexpr std::size_t kMostHintedTags = 256;

char folded(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

/// Edits (a byte added, removed or replaced) from a to b; a change of case alone costs nothing,
/// so "weapon" is nearest to "Weapon".
std::size_t edits(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t replace = diagonal + (folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replace});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

bool TagTable::knows(std::string_view tag) const {
    return tag.empty() || tag == untagged || tags_.find(tag) != tags_.end();
}

std::string TagTable::nearest(std::string_view tag) const {
    if (tag.size() > kLongestHinted || tags_.size() > kMostHintedTags) return {};
    std::string_view best;
    std::size_t best_edits = 0;
    auto consider = [&](std::string_view known) {
        // Near enough: one edit in a short tag, one in three in a longer one.
        const std::size_t most = std::max<std::size_t>(1, known.size() / 3);
        if (known.size() > kLongestHinted) return;
        if (known.size() > tag.size() + most || tag.size() > known.size() + most) return;
        const std::size_t d = edits(tag, known);
        if (d > most) return;
        if (best.empty() || d < best_edits) {
            best = known;
            best_edits = d;
        }
    };
    consider(untagged);
    for (const std::string& known : tags_)
        consider(known);
    return std::string(best);
}

std::string TagTable::problem(std::string_view tag) const {
    if (knows(tag)) return {};
    std::string out = "tag " + host::quoted(tag) + " is not a known tag";
    if (std::string hint = nearest(tag); !hint.empty())
        out += " (did you mean " + host::quoted(hint) + "?)";
    return out;
}

}  // namespace host
