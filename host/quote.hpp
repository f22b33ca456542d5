#pragma once
// How messages show names, ids, keys and values taken from data files: escaped, so that one
// problem stays one line whatever the text holds, and shortened, so that a huge name does not make
// a huge message.
//
//   host::quoted("Play")              "Play"
//   host::quoted("two\nlines")        "two\nlines"          (a backslash and an n)
//   host::escaped("Menu")             Menu                  (for an object path step)
//   host::quoted(a_200_char_name)     "the first 59 characters…"
//   host::shown(json_value)           [1,2,"three"]         (compact JSON, at most 40 characters)
//   host::number_text(-1.5f)          -1.5                  (a number as level data writes it)
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace host {

/// How many characters of a name, id, type name or key a message shows.
inline constexpr std::size_t kShownChars = 60;
/// How many characters of a JSON value a message shows ("found ...").
inline constexpr std::size_t kShownValueChars = 40;
/// For escaped(): show the whole text.
inline constexpr std::size_t kWholeText = static_cast<std::size_t>(-1);

/// text as a message shows it: JSON string escapes for the quote mark, the backslash and the
/// control characters (\n, \t, \u001b, also \u007f, the C1 controls \u0080 to \u009f and the line
/// and paragraph separators \u2028, \u2029), \xNN for a byte that is not part of valid UTF-8; the
/// rest as it is. When that is longer than max characters, its first max - 1 and "…".
std::string escaped(std::string_view text, std::size_t max = kShownChars);

/// escaped(text, max) between double quote marks. Call it as host::quoted: unqualified, a call
/// with a std::string finds std::quoted as well.
std::string quoted(std::string_view text, std::size_t max = kShownChars);

/// A JSON value as compact JSON on one line (its strings escaped as escaped() does), cut to max
/// characters: its first max - 3 and "...". Reads no more of a large value than it shows and never
/// throws.
std::string shown(const nlohmann::json& value, std::size_t max = kShownValueChars);

/// "0.5", "-1", "nan": a number as level data writes it (printf's %g), for messages.
std::string number_text(float f);

}  // namespace host
