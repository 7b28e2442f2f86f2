#pragma once

#include <map>
#include <string>

#include "platform/engine/PreferenceStore.h"

namespace platform::engine {

// A preference store that lives in memory only: same semantics as the SQLite store, nothing
// persists. The default store of tests and of a freshly reset process.
class MemoryPreferenceStore : public PreferenceStore {
public:
    std::optional<PreferenceValue> Get(std::string_view key) const override;
    void Set(std::string_view key, const PreferenceValue& value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Save() override {}
    std::vector<std::pair<std::string, PreferenceValue>> Entries() const override;

private:
    std::map<std::string, PreferenceValue, std::less<>> values_;
};

}  // namespace platform::engine
