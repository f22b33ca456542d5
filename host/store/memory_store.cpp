#include "host/store/memory_store.hpp"

#include <algorithm>

namespace host {

int MemoryStore::get_int(std::string_view key, int def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int* value = std::get_if<int>(&it->second);
    return value != nullptr ? *value : def;
}

float MemoryStore::get_float(std::string_view key, float def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* value = std::get_if<float>(&it->second);
    return value != nullptr ? *value : def;
}

void MemoryStore::set_int(std::string_view key, int value) {
    set(key, value);
}

void MemoryStore::set_float(std::string_view key, float value) {
    set(key, value);
}

void MemoryStore::set(std::string_view key, StoreValue value) {
    // Look up first: overwriting an existing key (the common case, e.g. a counter saved every
    // chore) then costs no allocation.
    if (const auto it = values_.find(key); it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

bool MemoryStore::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void MemoryStore::delete_all() {
    values_.clear();
}

std::vector<StoreEntry> MemoryStore::entries() const {
    std::vector<StoreEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_)
        out.push_back({key, value});
    // std::string compares through char_traits<char>::compare, i.e. memcmp: plain byte order.
    std::sort(out.begin(), out.end(),
              [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
    return out;
}

}  // namespace host
