#pragma once
// The progress store kept purely in memory. Tests use it on its own; SqliteStore keeps one as its
// copy of the file, so every read in the game is a hash lookup and never touches the disk.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/store/settings_store.hpp"

namespace host {

/// In-memory SettingsStore. Keys are case-sensitive byte strings. A key holds one kind at a time:
/// set_float on an int key replaces it, and reading the other kind gives the default.
/// Lookups take the string_view as-is (no temporary std::string), so reads do not allocate.
class MemoryStore final : public SettingsStore {
public:
    [[nodiscard]] int get_int(std::string_view key, int def = 0) const override;
    [[nodiscard]] float get_float(std::string_view key, float def = 0.0f) const override;
    void set_int(std::string_view key, int value) override;
    void set_float(std::string_view key, float value) override;
    [[nodiscard]] bool has(std::string_view key) const override;
    void delete_all() override;
    [[nodiscard]] std::vector<StoreEntry> entries() const override;

    /// Stores value (of either kind) under key.
    void set(std::string_view key, StoreValue value);
    [[nodiscard]] std::size_t size() const { return values_.size(); }

private:
    // Hashes std::string and std::string_view alike so find() accepts a string_view.
    // Deliberately not noexcept: libstdc++ keeps each key's hash in its node only for hashers
    // that may throw (or are known to be slow). Without it, every lookup re-hashes neighbouring
    // keys to find where its bucket ends, which doubled the read time in bench/store_bench.cpp.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };

    std::unordered_map<std::string, StoreValue, KeyHash, std::equal_to<>> values_;
};

}  // namespace host
