#pragma once
// The cross-promotion feeds: a JSON array of objects whose members are read in their text form (a
// string as it is, a number in plain decimal). Both catalogue components read theirs with it.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host/log.hpp"

namespace promo_feed {

/// Reads the named members of each element of the feed in `data`, in order, and hands them (in
/// the order named) to `entry`: a string as it is, a whole number in decimal, any other number in
/// plain decimal without an exponent ("0.5"), true and false as written, an array or an object as
/// its JSON text. The first element that is not an object or lacks a member (absent
/// or null) stops the reading there with an error line naming `who`, the element and the member;
/// the entries before it have been handed over. A text that is not JSON or not an array stops it
/// before the first. True when the whole feed was read.
bool read(host::Log& log, std::string_view who, const std::string& data,
          std::initializer_list<std::string_view> members,
          const std::function<void(std::vector<std::string>& values)>& entry);

}  // namespace promo_feed
