/*
 * Builds the picture cache's folder path and turns an address's last segment into either a file
 * name or a reason for refusal.
 */
#include "services/picture_cache.hpp"

#include <algorithm>

#include "host/files/data_folder.hpp"

namespace services {

namespace {

// The ranges ignore the locale, so "%" and the bytes of accented UTF-8 letters fail: "a%20b.png"
// is refused.
bool is_safe_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

}  // namespace

std::string picture_cache_folder(const std::string& data_folder) {
    // back() below needs a non-empty string; "save" and "save/" both give "save/pictures".
    if (data_folder.empty()) return "pictures";
    return data_folder + (data_folder.back() == '/' ? "" : "/") + "pictures";
}

PictureCacheName picture_cache_name(std::string_view last_segment) {
    PictureCacheName out;
    // The first failing check sets the only reason; 100 characters pass the length check, 101 do
    // not.
    if (!host::DataFolder::is_plain_name(last_segment))
        out.refusal = "its last segment is not a plain file name";
    else if (last_segment.size() > kMaxPictureName)
        out.refusal =
            "its last segment is longer than " + std::to_string(kMaxPictureName) + " characters";
    else if (last_segment.front() == '.')
        out.refusal = "its last segment starts with \".\"";
    else if (!std::all_of(last_segment.begin(), last_segment.end(), is_safe_character))
        out.refusal =
            "its last segment holds a character other than a letter, a digit, \".\", \"-\" or "
            "\"_\"";
    else
        out.name = std::string(last_segment);
    return out;
}

}  // namespace services
