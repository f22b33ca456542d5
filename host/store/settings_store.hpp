#pragma once
// The persistent key-value store that holds all of the player's progress: integers and floats by
// case-sensitive key. Reads always come from memory; a write is visible to the next read at once.
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

/// A stored value: each key holds either an integer or a float.
using StoreValue = std::variant<int, float>;

/// One key and its value, as listed by SettingsStore::entries().
struct StoreEntry {
    std::string key;
    StoreValue value;
};

/// A key and the integer to keep under it, for SettingsStore::set_ints.
struct IntSetting {
    std::string_view key;
    int value;
};

/// The operations the game uses on its progress store.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    /// The integer under key, or def when the key is absent or holds a float.
    [[nodiscard]] virtual int get_int(std::string_view key, int def = 0) const = 0;
    /// The float under key, or def when the key is absent or holds an integer.
    [[nodiscard]] virtual float get_float(std::string_view key, float def = 0.0f) const = 0;
    virtual void set_int(std::string_view key, int value) = 0;
    virtual void set_float(std::string_view key, float value) = 0;
    /// Keeps every one of values as set_int does, all together: a store on disk writes them in one
    /// transaction, so a game stopped between them (killed, crashed) keeps all of them or none.
    /// For values that only make sense together, such as the day and its first chore.
    virtual void set_ints(std::initializer_list<IntSetting> values) {
        for (const IntSetting& v : values)
            set_int(v.key, v.value);
    }
    /// True when the key holds a value of either kind.
    [[nodiscard]] virtual bool has(std::string_view key) const = 0;
    virtual void delete_all() = 0;
    /// Every entry, sorted by key (byte order), for state dumps.
    [[nodiscard]] virtual std::vector<StoreEntry> entries() const = 0;
};

}  // namespace host
