/*
 * Turns the variant returned by the virtual Get into typed reads. A missing key and a value of
 * another type both fall through to the default with no conversion, so GetInt on a stored 2.0f
 * gives the default.
 */
#include "platform/engine/PreferenceStore.h"

namespace platform::engine {

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const auto value = Get(key);
    if (value) {
        if (const int* stored = std::get_if<int>(&*value)) {
            return *stored;
        }
    }
    return defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto value = Get(key);
    if (value) {
        if (const float* stored = std::get_if<float>(&*value)) {
            return *stored;
        }
    }
    return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    // Not const, unlike in the other getters, so the string can be moved out of this local copy.
    auto value = Get(key);
    if (value) {
        if (std::string* stored = std::get_if<std::string>(&*value)) {
            return std::move(*stored);
        }
    }
    return std::string(defaultValue);
}

}  // namespace platform::engine
