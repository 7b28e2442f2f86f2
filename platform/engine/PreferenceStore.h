#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform::engine {

// One stored preference: a key holds exactly one value of one of these types.
using PreferenceValue = std::variant<int, float, std::string>;

// A store that cannot be opened, read or written. what() names the file and the reason.
class PreferenceStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The device preference store: int, float and string values by key. Reading a missing key, or a
// key that holds a value of another type, answers the caller's default. Writing a key replaces
// its value and its type. Implementations make every completed write durable on their own;
// Save() only flushes what an implementation may still hold back.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual std::optional<PreferenceValue> Get(std::string_view key) const = 0;
    virtual void Set(std::string_view key, const PreferenceValue& value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    virtual void Save() = 0;
    // Every entry, sorted by key (byte order). For inspectors and whole-store copies.
    virtual std::vector<std::pair<std::string, PreferenceValue>> Entries() const = 0;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value) { Set(key, PreferenceValue{value}); }
    void SetFloat(std::string_view key, float value) { Set(key, PreferenceValue{value}); }
    void SetString(std::string_view key, std::string_view value) {
        Set(key, PreferenceValue{std::string(value)});
    }
};

}  // namespace platform::engine
