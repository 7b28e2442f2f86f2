/*
 * Routes each static preference call to one process-wide store held behind a shared pointer. The
 * pointer is looked up afresh on each call, so a store put in by Install or by a process reset
 * serves the very next read or write.
 */
#include "platform/engine/PlayerPrefs.h"

#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/Process.h"

namespace platform::engine {

namespace {

// The initialiser runs once, on first use, so the reset hook is registered once too. The hook
// calls back into this function only at a reset, when the static is already built.
std::shared_ptr<PreferenceStore>& Installed() {
    static std::shared_ptr<PreferenceStore> store = [] {
        Process::OnReset([] { Installed() = std::make_shared<MemoryPreferenceStore>(); });
        return std::make_shared<MemoryPreferenceStore>();
    }();
    return store;
}

}  // namespace

PreferenceStore& PlayerPrefs::Store() {
    return *Installed();
}

// Gives up this class's share of the old store, so a reference taken earlier from Store() dangles
// unless another owner keeps that store alive.
void PlayerPrefs::Install(std::shared_ptr<PreferenceStore> store) {
    Installed() = store ? std::move(store) : std::make_shared<MemoryPreferenceStore>();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    Store().DeleteAll();
}
void PlayerPrefs::Save() {
    Store().Save();
}

}  // namespace platform::engine
