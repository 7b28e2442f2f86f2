#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/PreferenceStore.h"

namespace platform::engine {

// The static door the game uses to reach the device preference store. A key holds one value of
// one type; Get of a missing key, or of a key stored with another type, returns the default.
// Every Set/Delete is durable when it returns (with the SQLite store installed); Save() exists
// for callers that want to say so explicitly. Failures to write throw PreferenceStoreError.
//
// After a process reset (and at launch) the store in use is a fresh, empty in-memory store; the
// host installs the profile's SqlitePreferenceStore at start-up, and again after each reset.
class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();

    // Installs the store that every call above uses from now on; null installs a fresh memory
    // store. Keep the shared pointer to inspect the store from a test.
    static void Install(std::shared_ptr<PreferenceStore> store);
    static PreferenceStore& Store();
};

}  // namespace platform::engine
