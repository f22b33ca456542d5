#pragma once
// The keys one kind of JSON object may carry (an object of level data, a build list, a scenario, a
// step). One table gives both the check and its message, so the two never drift apart:
//
//   static const host::KeyTable keys("a scenario", {"build", "scene", "steps"});
//   switch (keys.find(key)) { case 0: ...; case host::KeyTable::comment: break; ... }
//   problem(keys.unknown());  // "unknown key (a scenario has build, scene, steps)"
//
// Keys starting with "//" are comments wherever a table is used. A table is made once (a
// function-local static is initialised under the language's own guard) and only read after, so
// readers on several threads, each with a runtime of its own, may share it.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host/quote.hpp"

namespace host {

class KeyTable {
public:
    /// find() of a key that is not in the table.
    static constexpr int unknown_key = -1;
    /// find() of a comment key ("// ...").
    static constexpr int comment = -2;

    /// what names the kind of object with its article: "a scenario", "an object".
    KeyTable(std::string_view what, std::initializer_list<std::string_view> keys)
        : what_(what), keys_(keys) {}

    [[nodiscard]] static bool is_comment(std::string_view key) { return key.starts_with("//"); }

    /// The key's position in the table, comment for a comment key, unknown_key otherwise.
    [[nodiscard]] int find(std::string_view key) const {
        if (is_comment(key)) return comment;
        for (std::size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] == key) return static_cast<int>(i);
        return unknown_key;
    }
    /// True for a key of the table or a comment.
    [[nodiscard]] bool allows(std::string_view key) const { return find(key) != unknown_key; }
    [[nodiscard]] const std::vector<std::string_view>& keys() const { return keys_; }

    /// "name, id, tag": the keys, in the table's order.
    [[nodiscard]] std::string list() const {
        std::string out;
        for (std::string_view k : keys_) {
            if (!out.empty()) out += ", ";
            out += k;
        }
        return out;
    }
    /// "unknown key (a scenario has build, scene, steps)": for a problem reported at the key.
    [[nodiscard]] std::string unknown() const {
        return "unknown key (" + std::string(what_) + " has " + list() + ")";
    }
    /// "unknown key \"x\" (a call has target, op)": for a problem reported at the object.
    [[nodiscard]] std::string unknown(std::string_view key) const {
        return "unknown key " + host::quoted(key) + " (" + std::string(what_) + " has " + list() +
               ")";
    }

private:
    std::string_view what_;
    std::vector<std::string_view> keys_;
};

}  // namespace host
