/*
 * Reads and edits a profile's stored preferences from outside the game: listing, single values,
 * JSON export and import. An action on the store opens it through OpenProfile, which keeps the
 * folder locked until the action returns, so between actions the editor holds nothing but its two
 * paths. Writes pass a version step first: when a value that belongs to the cloud record changes,
 * the stored data version rises with it. Import checks the complete document with ParseExport
 * before it opens the profile, then replaces the store in one call.
 */
#include "SaveEditor.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "HostError.h"
#include "PreferenceText.h"
#include "ProfileLock.h"
#include "save/ArchiveData.h"
#include "save/GamePlayData.h"
#include "save/WeaponItem.h"
#include "save/WeaponManager.h"

#include "platform/engine/Debug.h"
#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SqlitePreferenceStore.h"
#include "platform/json/BoundedJson.h"

namespace headless {

namespace {

using platform::engine::PreferenceValue;
using platform::engine::SqlitePreferenceStore;
using Json = nlohmann::ordered_json;

// The profile's lock and store for the length of one action.
struct OpenProfile {
    // RequireFolder runs inside the lock's initialiser because ProfileLock creates a missing
    // folder; checked any later, the folder would always be there.
    explicit OpenProfile(const std::filesystem::path& folder)
        : lock(RequireFolder(folder)), store(folder) {}

    static const std::filesystem::path& RequireFolder(const std::filesystem::path& folder) {
        // The error_code overload reports a failed lookup as false instead of throwing, so an
        // unreadable path ends in the same HostError as a missing one.
        std::error_code error;
        // A mistyped folder must not quietly become a new, empty profile.
        if (!std::filesystem::is_directory(folder, error)) {
            throw HostError("no profile folder at " + folder.string());
        }
        return folder;
    }

    // Declared before the store, so it is taken before the store opens and released after the
    // store is destroyed. Swapping the two members would leave the database open for a moment
    // without the lock.
    ProfileLock lock;
    SqlitePreferenceStore store;
};

// The limit counts bytes, not characters, and is inclusive: 1024 bytes pass, 1025 are refused. Set
// and ParseExport share this check, so an import cannot bring in a key that Set would refuse.
void CheckKey(std::string_view key) {
    if (key.empty()) {
        throw SaveFileError("a key may not be empty");
    }
    if (key.size() > SaveEditor::kMaxKeyBytes) {
        throw SaveFileError("a key may have at most " + std::to_string(SaveEditor::kMaxKeyBytes) +
                            " bytes");
    }
}

// Returns an empty list and fills `error` when the file is missing or does not parse. Show takes
// the empty list as the sign to print `error` in place of the weapons.
std::vector<WeaponItem> LoadCatalogue(const std::filesystem::path& assets, std::string& error) {
    const auto file =
        assets / "Resources" / (std::string(WeaponManager::catalogueResource) + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "no weapon catalogue at " + file.string();
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<WeaponItem> weapons;
    if (!WeaponManager::ParseCatalogue(text.str(), weapons, error)) {
        return {};
    }
    return weapons;
}

// The record the next upload would send: built on a copy of the store, so reading it changes
// nothing (building it may pick a head icon, which the game would then store).
std::string CloudRecord(const SqlitePreferenceStore& store) {
    using platform::engine::PlayerPrefs;
    // The record builder reads through the global PlayerPrefs, so the copy has to be installed
    // there for the length of the call. Whatever the builder stores lands in this copy and is
    // dropped with it.
    auto copy = std::make_shared<platform::engine::MemoryPreferenceStore>();
    for (const auto& [key, value] : store.Entries()) {
        copy->Set(key, value);
    }
    PlayerPrefs::Install(copy);
    platform::engine::Debug::SetLogEnabled(false);
    const int version = ArchiveData::GetInstance().GetLocalSavedVersion();
    // The record is built with the version after the local one, so a saved version of 7 gives 8.
    // At INT_MAX the version stays as it is, since adding one would overflow a signed int.
    std::string text = GamePlayData::BuildCloudDataText(version == INT_MAX ? version : version + 1);
    platform::engine::Debug::SetLogEnabled(true);
    PlayerPrefs::Install(nullptr);
    return text;
}

Json ValueJson(const PreferenceValue& value) {
    if (const int* number = std::get_if<int>(&value)) {
        return *number;
    }
    if (const float* number = std::get_if<float>(&value)) {
        // Every float is exactly representable as a double, so the exported number narrows back to
        // the same float on import. The price is a longer text: 0.1f is written as
        // 0.10000000149011612.
        return static_cast<double>(*number);
    }
    return std::get<std::string>(value);
}

// Refuses a member name that appears twice in one object: the parser would keep the last one
// silently, and a hand-edited file with two "key" members is almost certainly a mistake.
class DuplicateMemberCheck {
public:
    // The parser calls this for each event. An object starts at the depth of its parent's contents
    // and its keys arrive one deeper: the root starts at 0 and its keys come with depth 1, so both
    // use names_[0]. An object inside the "entries" array starts at 2 and its keys come with 3, so
    // both use names_[2].
    bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                // Resizing also drops the name sets of deeper objects that have ended. The clear
                // is needed for siblings: without it the second entry's "key" would clash with the
                // first entry's.
                names_.resize(static_cast<std::size_t>(depth) + 1);
                names_[static_cast<std::size_t>(depth)].clear();
                break;
            case Json::parse_event_t::key: {
                auto& names = names_[static_cast<std::size_t>(depth) - 1];
                const std::string name = parsed.get<std::string>();
                if (!names.insert(name).second) {
                    throw SaveFileError("member \"" + name + "\" appears twice in one object");
                }
                break;
            }
            default:
                break;
        }
        // True keeps the parsed value; false would make the parser leave it out of the result.
        return true;
    }

private:
    std::vector<std::set<std::string>> names_;
};

// The store's data version after an edit. An edit that changes a value the cloud record
// carries raises it past both the version held before and the one written, or the next login
// would take the older record back over the edit.
constexpr const char* kVersionKey = "SavedDataVersion";

// Starts from the larger of the two versions, so neither side can end up ahead of the result. With
// 5 in the store and 9 in an imported document, NextVersion is given 9; with 9 and 5 it is given 9
// as well.
int VersionAfterEdit(int before, int written) {
    return GamePlayData::NextVersion(std::max(before, written));
}

// The version is raised before the value is written: a crash between the two leaves a newer
// version over unchanged data, which loses nothing.
void RaiseVersionIfRecordChanges(SqlitePreferenceStore& store, std::string_view key,
                                 const std::optional<PreferenceValue>& after) {
    // The comparison covers type and value, and an absent key counts as a value of its own.
    // Writing the value a key already has therefore leaves the version alone, while deleting a
    // stored record key raises it. It must run before the write, as afterwards the old value is
    // gone.
    if (GamePlayData::IsRecordKey(key) && store.Get(key) != after) {
        const int version = store.GetInt(kVersionKey, 0);
        store.Set(kVersionKey, VersionAfterEdit(version, version));
    }
}

// For an import: when the document changes a value the record carries, its version entry is
// raised past the store's and its own, so the import is one atomic replacement.
void RaiseVersionIfImportChangesRecord(
    const SqlitePreferenceStore& store,
    std::vector<std::pair<std::string, PreferenceValue>>& entries) {
    const auto findEntry = [&entries](std::string_view key) {
        return std::find_if(entries.begin(), entries.end(),
                            [key](const auto& entry) { return entry.first == key; });
    };
    bool changes = false;
    // This pass finds record keys that the document changes or leaves out. A key left out counts
    // as a change because ReplaceAll replaces the whole store.
    for (const auto& [key, value] : store.Entries()) {
        const auto entry = findEntry(key);
        changes = changes || (GamePlayData::IsRecordKey(key) &&
                              (entry == entries.end() || entry->second != value));
    }
    // The second pass finds record keys that only the document has, which the first pass over the
    // store cannot see.
    for (const auto& [key, value] : entries) {
        changes = changes || (GamePlayData::IsRecordKey(key) && store.Get(key) != value);
    }
    if (!changes) {
        return;
    }
    const auto version = findEntry(kVersionKey);
    // A version entry of another type counts as 0 here and is overwritten below with an int.
    const int* written = version == entries.end() ? nullptr : std::get_if<int>(&version->second);
    const int raised = VersionAfterEdit(store.GetInt(kVersionKey, 0), written ? *written : 0);
    if (version == entries.end()) {
        entries.emplace_back(kVersionKey, raised);
    } else {
        version->second = raised;
    }
}

std::string EntryPlace(std::size_t index) {
    return "entries[" + std::to_string(index) + "]";
}

}  // namespace

SaveEditor::SaveEditor(std::filesystem::path profile, std::filesystem::path assets)
    : profile_(std::move(profile)), assets_(std::move(assets)) {}

// [SECTION] Types and values
std::optional<SaveEditor::ValueType> SaveEditor::ParseType(std::string_view name) {
    // Names match exactly and in lower case: "Int" gives nullopt. The three names are the ones
    // TypeName writes, so an exported type reads back.
    if (name == "int") {
        return ValueType::Int;
    }
    if (name == "float") {
        return ValueType::Float;
    }
    if (name == "string") {
        return ValueType::String;
    }
    return std::nullopt;
}

const char* SaveEditor::TypeName(const PreferenceValue& value) {
    switch (value.index()) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "string";
    }
}

// Turns command-line text into a stored value and throws SaveFileError when it does not fit the
// type. A string is taken as it stands, even when empty.
PreferenceValue SaveEditor::ParseValue(std::string_view text, ValueType type) {
    switch (type) {
        case ValueType::Int: {
            int number = 0;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
            // The parse must end at the last character: "12x" stops at the x and "2147483648" is
            // out of range, so both are refused. A leading plus sign or blank is refused too,
            // while "-5" passes.
            if (text.empty() || result.ec != std::errc() ||
                result.ptr != text.data() + text.size()) {
                throw SaveFileError("\"" + std::string(text) + "\" is not an int from " +
                                    std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX));
            }
            return number;
        }
        case ValueType::Float: {
            float number = 0.0f;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
            // from_chars accepts "nan" and "inf" as complete numbers, so the finite check is what
            // keeps them out of the store.
            if (text.empty() || result.ec != std::errc() ||
                result.ptr != text.data() + text.size() || !std::isfinite(number)) {
                throw SaveFileError("\"" + std::string(text) + "\" is not a finite float");
            }
            return number;
        }
        case ValueType::String:
            break;
    }
    return std::string(text);
}

// [SECTION] Reading
void SaveEditor::Show(std::ostream& out) const {
    // The lock is held until the end of the listing, so the entries, the weapons and the cloud
    // record describe the same state of the store.
    OpenProfile open(profile_);
    const auto entries = open.store.Entries();
    out << "profile: " << profile_.string() << "\n";
    out << "preferences (" << entries.size() << "):\n";
    for (const auto& [key, value] : entries) {
        out << "  " << key << " (" << TypeName(value) << ") = " << PreferenceText::Format(value)
            << "\n";
    }

    const std::string owned = open.store.GetString(WeaponManager::ownershipKey, "");
    std::string error;
    const auto weapons = LoadCatalogue(assets_, error);
    if (weapons.empty()) {
        out << "weapons: " << error << "\n";
    } else if (owned.empty()) {
        out << "weapons: not stored yet (the game writes the first-run ownership)\n";
    } else {
        out << "weapons (\"" << WeaponManager::ownershipKey << "\" = " << owned << "):\n";
        for (std::size_t i = 0; i < weapons.size(); ++i) {
            // Flag i belongs to catalogue entry i, and only '1' means owned. With four weapons and
            // the string "101", the first and third are owned; the fourth lies past the end,
            // counts as not owned, and the length note below is printed.
            const bool has = i < owned.size() && owned[i] == '1';
            out << "  " << weapons[i].id << " " << weapons[i].displayName << ": "
                << (has ? "owned" : "not owned") << "\n";
        }
        if (owned.size() != weapons.size()) {
            out << "  (the stored string has " << owned.size() << " flags for " << weapons.size()
                << " catalogue entries)\n";
        }
    }
    out << "cloud record (as the next upload would send it):\n  " << CloudRecord(open.store)
        << "\n";
}

bool SaveEditor::Get(std::string_view key, std::ostream& out) const {
    OpenProfile open(profile_);
    const auto value = open.store.Get(key);
    // Nothing is printed for a missing key, so the caller can tell it from a stored empty string,
    // which prints an empty line.
    if (!value) {
        return false;
    }
    out << PreferenceText::Format(*value) << "\n";
    return true;
}

std::string SaveEditor::Export() const {
    OpenProfile open(profile_);
    Json entries = Json::array();
    for (const auto& [key, value] : open.store.Entries()) {
        // A list of pairs that begin with a text becomes a JSON object. These three members are
        // exactly the ones ParseExport demands, so a member added here must be accepted there too.
        entries.push_back({{"key", key}, {"type", TypeName(value)}, {"value", ValueJson(value)}});
    }
    const Json document = {
        {"format", kExportFormat}, {"version", kExportVersion}, {"entries", entries}};
    return document.dump(2) + "\n";
}

// [SECTION] Writing
void SaveEditor::Set(std::string_view key, std::string_view text, std::optional<ValueType> type) {
    CheckKey(key);
    OpenProfile open(profile_);
    // Looked up under the lock and before any write: the stored type decides how the text is read
    // and whether the request is allowed.
    const auto current = open.store.Get(key);
    if (!type) {
        if (!current) {
            throw SaveFileError("\"" + std::string(key) +
                                "\" is not stored yet: say its type with --type int|float|string");
        }
        // The cast relies on ValueType listing its names in the order of the variant's
        // alternatives: index 0 is Int, 1 is Float, 2 is String. Reordering either one would store
        // values under the wrong type.
        type = static_cast<ValueType>(current->index());
    } else if (current && static_cast<ValueType>(current->index()) != *type) {
        // The game reads each key as one type; a value of another would read as its default.
        throw SaveFileError("\"" + std::string(key) + "\" is stored as " + TypeName(*current) +
                            "; set keeps a key's type (delete the key first to store another)");
    }
    // Parsing comes before both writes, so a text that does not fit leaves the version and the
    // value as they were.
    const PreferenceValue value = ParseValue(text, *type);
    RaiseVersionIfRecordChanges(open.store, key, value);
    open.store.Set(key, value);
}

bool SaveEditor::Delete(std::string_view key) {
    OpenProfile open(profile_);
    if (!open.store.HasKey(key)) {
        return false;
    }
    // No value stands for the state after the deletion. The key is known to be stored, so for a
    // record key this always counts as a change.
    RaiseVersionIfRecordChanges(open.store, key, std::nullopt);
    open.store.DeleteKey(key);
    return true;
}

std::string SaveEditor::ReadImport(std::istream& in) {
    std::string document;
    char chunk[64 * 1024];
    // One byte past the limit tells a file at the limit from a larger one; reading stops there.
    while (document.size() <= kMaxImportBytes) {
        // Near the limit the request shrinks to what is left: with exactly 16777216 bytes read,
        // one more byte is asked for. If it arrives the input is too large; if not, the loop ends
        // and the document is accepted.
        const std::size_t wanted = std::min(sizeof chunk, kMaxImportBytes + 1 - document.size());
        in.read(chunk, static_cast<std::streamsize>(wanted));
        const std::streamsize got = in.gcount();
        if (got <= 0) {
            break;
        }
        document.append(chunk, static_cast<std::size_t>(got));
    }
    // Reaching the end of the input sets the fail bit as well, so only the bad bit tells a real
    // read error from a normal end.
    if (in.bad()) {
        throw SaveFileError("the file cannot be read");
    }
    if (document.size() > kMaxImportBytes) {
        throw SaveFileError("the file has more than " + std::to_string(kMaxImportBytes) +
                            " bytes, the most that is taken");
    }
    return document;
}

void SaveEditor::Import(std::string_view document) {
    // Parsed before the profile is opened, so a refused document neither takes the lock nor
    // reaches the store. The list is not const because the next step may raise or add its version
    // entry.
    auto entries = ParseExport(document);
    OpenProfile open(profile_);
    RaiseVersionIfImportChangesRecord(open.store, entries);
    open.store.ReplaceAll(entries);
}

std::vector<std::pair<std::string, PreferenceValue>> SaveEditor::ParseExport(
    std::string_view document) {
    // Checked here as well because a document can come from a caller that did not use ReadImport.
    if (document.size() > kMaxImportBytes) {
        throw SaveFileError("the file has " + std::to_string(document.size()) + " bytes; at most " +
                            std::to_string(kMaxImportBytes) + " are taken");
    }
    // The parser would end the document at a NUL and never see what follows it.
    if (const auto nul = document.find('\0'); nul != std::string_view::npos) {
        throw SaveFileError("not JSON: a NUL byte at byte " + std::to_string(nul));
    }
    Json root;
    try {
        root = platform::json::BoundedJson::Parse<Json>(document, DuplicateMemberCheck());
    } catch (const Json::parse_error& error) {
        throw SaveFileError(std::string("not JSON: ") + error.what());
    } catch (const platform::json::JsonDepthError& error) {
        throw SaveFileError(std::string("not an export: ") + error.what());
    }
    // The object test must come first, since value() throws on anything that is not an object.
    if (!root.is_object() || root.value("format", "") != kExportFormat) {
        throw SaveFileError(std::string("not a preference export (its \"format\" must be \"") +
                            kExportFormat + "\")");
    }
    const auto version = root.find("version");
    // The version has to be written as an integer: 1 is accepted, 1.0 and "1" are not.
    if (version == root.end() || !version->is_number_integer() || *version != kExportVersion) {
        throw SaveFileError("unsupported export version (this build reads version " +
                            std::to_string(kExportVersion) + ")");
    }
    const auto list = root.find("entries");
    if (list == root.end() || !list->is_array()) {
        throw SaveFileError("\"entries\" must be an array");
    }

    std::vector<std::pair<std::string, PreferenceValue>> entries;
    std::set<std::string, std::less<>> keys;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        const std::string place = EntryPlace(i);
        // A size of three together with the three names rules out additional members. Repeated
        // names were already refused during parsing.
        if (!entry.is_object() || entry.size() != 3 || !entry.contains("key") ||
            !entry.contains("type") || !entry.contains("value")) {
            throw SaveFileError(place + " must be an object with \"key\", \"type\" and \"value\"");
        }
        if (!entry["key"].is_string() || !entry["type"].is_string()) {
            throw SaveFileError(place + ": \"key\" and \"type\" must be texts");
        }
        const std::string key = entry["key"].get<std::string>();
        try {
            // CheckKey does not know where the key came from, so its message is caught and thrown
            // again with the entry's place in front.
            CheckKey(key);
        } catch (const SaveFileError& error) {
            throw SaveFileError(place + ": " + error.what());
        }
        // Two entries with one key would leave the stored value to their order, so the second one
        // is refused.
        if (!keys.insert(key).second) {
            throw SaveFileError(place + ": key \"" + key + "\" appears twice");
        }
        // An unknown type name gives nullopt, which equals none of the types below, so the entry
        // ends in the final refusal.
        const auto type = ParseType(entry["type"].get<std::string>());
        const Json& value = entry["value"];
        // The unsigned test closes a gap in the signed ones: 18446744073709551615 read as a signed
        // 64-bit number is -1, which would pass the range test and be stored as -1.
        if (type == ValueType::Int && value.is_number_integer() &&
            value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX &&
            !(value.is_number_unsigned() && value.get<std::uint64_t>() > INT_MAX)) {
            entries.emplace_back(key, static_cast<int>(value.get<std::int64_t>()));
        } else if (type == ValueType::Float && value.is_number() &&
                   std::isfinite(value.get<double>()) &&
                   std::fabs(value.get<double>()) <= static_cast<double>(FLT_MAX)) {
            // The bound was tested before this cast because converting a double beyond the float
            // range is undefined; 1e39 is refused. A whole number such as 1 is accepted for a
            // float.
            entries.emplace_back(key, static_cast<float>(value.get<double>()));
        } else if (type == ValueType::String && value.is_string()) {
            entries.emplace_back(key, value.get<std::string>());
        } else {
            throw SaveFileError(place + " (\"" + key +
                                "\"): the value does not fit its type (int: a whole number "
                                "that fits 32 bits, float: a finite number, string: a text)");
        }
    }
    return entries;
}

}  // namespace headless
