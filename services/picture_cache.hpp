#pragma once
// Where WebRequests keeps downloaded pictures, and the file name a picture's address gets there.
//
// The cache is a folder of its own, "pictures", inside the player's data folder: the data folder
// also holds the progress store, its write-ahead log and the analytics events, and a name taken
// from the network must never be able to stand for one of them. Within that folder a name is
// used only when it is made of letters, digits, ".", "-" and "_", does not start with "." (the
// folder's temporary files do) and is at most kMaxPictureName characters long; any other picture
// is still fetched and handed over, but never cached.
//
//   const PictureCacheName n = picture_cache_name(WebRequests::GetLastBit(url));
//   if (n.refusal.empty()) host::DataFolder(picture_cache_folder(data)).exists(n.name);
#include <cstddef>
#include <string>
#include <string_view>

namespace services {

/// The longest cache name: well under a file name's limit of 255 bytes, with room for the
/// temporary name a write goes through (".NAME.XXXXXX").
constexpr std::size_t kMaxPictureName = 100;

/// The picture cache's folder inside the data folder (a relative one stays relative, so log
/// lines are the same from machine to machine).
[[nodiscard]] std::string picture_cache_folder(const std::string& data_folder);

/// The cache file for an address's last segment: `name` when it may be cached, else why not in
/// `refusal` ("its last segment is ..."), with `name` empty.
struct PictureCacheName {
    std::string name;
    std::string refusal;
};
[[nodiscard]] PictureCacheName picture_cache_name(std::string_view last_segment);

}  // namespace services
