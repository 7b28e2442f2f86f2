/*
 * Keeps preferences in a container held by the object and writes nothing to disk. Lookups report a
 * missing key as an empty optional.
 */
#include "platform/engine/MemoryPreferenceStore.h"

namespace platform::engine {

std::optional<PreferenceValue> MemoryPreferenceStore::Get(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void MemoryPreferenceStore::Set(std::string_view key, const PreferenceValue& value) {
    // Looking up first means an owned key string is built only for a new key; an existing entry
    // just has its value replaced.
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
    }
}

void MemoryPreferenceStore::DeleteAll() {
    values_.clear();
}

std::vector<std::pair<std::string, PreferenceValue>> MemoryPreferenceStore::Entries() const {
    // Copies every pair, so later changes to the store do not affect the returned list.
    return {values_.begin(), values_.end()};
}

}  // namespace platform::engine
