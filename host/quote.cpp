#include "host/quote.hpp"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace host {

namespace {

constexpr char kHex[] = "0123456789abcdef";

/// The length of the valid UTF-8 sequence at the start of s (0 when it is not one).
std::size_t utf8_length(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto tail = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!tail(1) || !tail(2)) return 0;
        if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
        if (c == 0xED && b(1) >= 0xA0) return 0;  // a surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!tail(1) || !tail(2) || !tail(3)) return 0;
        if (c == 0xF0 && b(1) < 0x90) return 0;   // overlong
        if (c == 0xF4 && b(1) >= 0x90) return 0;  // past U+10FFFF
        return 4;
    }
    return 0;
}

void append_u_escape(std::string& out, unsigned code) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(code >> shift) & 0xF];
}

/// Appends the escaped form of the character at the start of s; returns how many bytes of s it
/// took.
std::size_t append_escaped(std::string& out, std::string_view s) {
    const auto c = static_cast<unsigned char>(s[0]);
    const std::size_t n = utf8_length(s);
    if (n == 0) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        return 1;
    }
    if (n == 1) {
        switch (c) {
            case '"':
                out += "\\\"";
                return 1;
            case '\\':
                out += "\\\\";
                return 1;
            case '\b':
                out += "\\b";
                return 1;
            case '\f':
                out += "\\f";
                return 1;
            case '\n':
                out += "\\n";
                return 1;
            case '\r':
                out += "\\r";
                return 1;
            case '\t':
                out += "\\t";
                return 1;
            default:
                if (c < 0x20 || c == 0x7F)
                    append_u_escape(out, c);
                else
                    out += static_cast<char>(c);
                return 1;
        }
    }
    const auto b1 = static_cast<unsigned char>(s[1]);
    if (n == 2 && c == 0xC2 && b1 < 0xA0) {  // C1 controls, U+0080 to U+009F
        append_u_escape(out, b1);
        return 2;
    }
    if (n == 3 && c == 0xE2 && b1 == 0x80 &&
        (static_cast<unsigned char>(s[2]) == 0xA8 || static_cast<unsigned char>(s[2]) == 0xA9)) {
        append_u_escape(out, 0x2000u | (static_cast<unsigned char>(s[2]) - 0x80u));
        return 3;
    }
    out.append(s.substr(0, n));
    return n;
}

/// The number of characters (code points, or stray bytes) in s.
std::size_t char_count(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

/// The bytes of the first n characters of s.
std::size_t prefix_bytes(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n-- == 0) break;
    return i;
}

/// Appends value as compact JSON until out holds more than limit bytes.
void append_json(const nlohmann::json& value, std::string& out, std::size_t limit) {
    using nlohmann::json;
    if (out.size() > limit) return;
    switch (value.type()) {
        case json::value_t::string:
            out += '"';
            out += escaped(value.get_ref<const std::string&>(), limit);
            out += '"';
            return;
        case json::value_t::array: {
            out += '[';
            bool first = true;
            for (const json& e : value) {
                if (out.size() > limit) return;
                if (!first) out += ',';
                first = false;
                append_json(e, out, limit);
            }
            out += ']';
            return;
        }
        case json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [k, v] : value.get_ref<const json::object_t&>()) {
                if (out.size() > limit) return;
                if (!first) out += ',';
                first = false;
                out += '"';
                out += escaped(k, limit);
                out += "\":";
                append_json(v, out, limit);
            }
            out += '}';
            return;
        }
        case json::value_t::binary:
            out += "<binary>";
            return;
        default:  // null, booleans, numbers, discarded: short, and dump() cannot fail on them
            out += value.dump();
            return;
    }
}

}  // namespace

std::string escaped(std::string_view text, std::size_t max) {
    std::string out;
    std::size_t chars = 0;  // in out
    std::size_t keep = 0;   // bytes of out that are at most max - 1 characters
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t before = out.size();
        i += append_escaped(out, text.substr(i));
        chars += char_count(std::string_view(out).substr(before));
        if (max != 0 && chars <= max - 1) keep = out.size();
        if (max != kWholeText && chars > max) {
            out.resize(keep);
            out += "\u2026";
            return out;
        }
    }
    return out;
}

std::string quoted(std::string_view text, std::size_t max) {
    return '"' + escaped(text, max) + '"';
}

std::string shown(const nlohmann::json& value, std::size_t max) {
    std::string out;
    // Enough bytes for max + 1 characters of any kind, and no more.
    append_json(value, out, 4 * (max + 1));
    if (char_count(out) <= max) return out;
    out.resize(prefix_bytes(out, max < 3 ? 0 : max - 3));
    return out + "...";
}

std::string number_text(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}

}  // namespace host
