/*
 * Parses a JSON text and passes chosen members of its elements to a callback as strings. The text
 * is parsed whole before the first callback, so broken JSON hands over nothing, while a bad
 * element stops the loop after earlier entries were delivered.
 */
#include "services/promo_feed.hpp"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "host/quote.hpp"

namespace promo_feed {

namespace {

// Floats bypass dump() to avoid its exponent and trailing ".0": 1.0 gives "1", and 1e21 is written
// out in 22 digits.
std::string text_form(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return v.dump();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) return v.dump();
        char buf[400];  // the longest fixed form of a double is 309 digits and a sign
        const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        return r.ec == std::errc{} ? std::string(buf, r.ptr) : v.dump();
    }
    return v.dump();
}

}  // namespace

bool read(host::Log& log, std::string_view who, const std::string& data,
          std::initializer_list<std::string_view> members,
          const std::function<void(std::vector<std::string>& values)>& entry) {
    const std::string prefix = std::string(who) + ": the feed ";
    // The false turns parse exceptions off; bad input comes back as a discarded value instead.
    const nlohmann::json feed = nlohmann::json::parse(data, nullptr, false);
    if (feed.is_discarded()) {
        log.error(prefix + "is not JSON; nothing read");
        return false;
    }
    if (!feed.is_array()) {
        log.error(prefix + "is not a list of entries; nothing read");
        return false;
    }
    // One vector serves every element and is cleared each round, so entry may move strings out of
    // it but must not keep the reference.
    std::vector<std::string> values;
    for (std::size_t i = 0; i < feed.size(); ++i) {
        const nlohmann::json& element = feed[i];
        const std::string where = prefix + "stops at element " + std::to_string(i);
        if (!element.is_object()) {
            log.error(where + ": not an object");
            return false;
        }
        values.clear();
        for (std::string_view name : members) {
            const auto it = element.find(name);
            if (it == element.end() || it->is_null()) {
                log.error(where + ": no member " + host::quoted(std::string(name)));
                return false;
            }
            values.push_back(text_form(*it));
        }
        entry(values);
    }
    return true;
}

}  // namespace promo_feed
