#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/PreferenceStore.h"

namespace headless {

// A preference file that `prefs import` refuses, or a value `prefs set` cannot store. what()
// says where and why.
class SaveFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `waveshot prefs`: reads and edits a profile's saved data without starting the game. Every
// action holds the profile's lock, so it never writes behind a running game.
class SaveEditor {
public:
    // Format tag and version of an exported file.
    static constexpr const char* kExportFormat = "waveshot-prefs";
    static constexpr int kExportVersion = 1;
    // An import file larger than this is refused before it is parsed.
    static constexpr std::size_t kMaxImportBytes = 16u << 20;
    static constexpr std::size_t kMaxKeyBytes = 1024;

    enum class ValueType { Int, Float, String };

    SaveEditor(std::filesystem::path profile, std::filesystem::path assets);

    // Every stored key with its type and value, the weapon ownership decoded against the
    // catalogue, and the cloud record as the next upload would send it.
    void Show(std::ostream& out) const;
    // The value of one key, as `prefs` prints it; false when the key is not stored.
    bool Get(std::string_view key, std::ostream& out) const;
    // Stores `text` under `key` as `type`; without a type the key keeps the type it has.
    // Throws SaveFileError for a missing type, a value that does not parse or a bad key.
    void Set(std::string_view key, std::string_view text, std::optional<ValueType> type);
    // False when the key was not stored.
    bool Delete(std::string_view key);
    // The whole store as a JSON document that Import takes back.
    std::string Export() const;
    // Replaces the whole store by an exported document. The document is checked completely
    // first: a malformed one throws SaveFileError and the store is left as it was.
    void Import(std::string_view document);

    // An import document from a file or standard input, read no further than kMaxImportBytes
    // and one byte: a larger input (a device file that never ends) throws SaveFileError.
    static std::string ReadImport(std::istream& in);
    // The entries an export document holds, checked. Throws SaveFileError naming the fault.
    static std::vector<std::pair<std::string, platform::engine::PreferenceValue>> ParseExport(
        std::string_view document);
    static std::optional<ValueType> ParseType(std::string_view name);
    static const char* TypeName(const platform::engine::PreferenceValue& value);
    static platform::engine::PreferenceValue ParseValue(std::string_view text, ValueType type);

private:
    std::filesystem::path profile_;
    std::filesystem::path assets_;
};

}  // namespace headless
