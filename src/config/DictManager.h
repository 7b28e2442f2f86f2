#pragma once

#include <any>
#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "config/DictList.h"
#include "config/DictListBase.h"
#include "config/DictPacker.h"
#include "config/MemoryStream.h"

// One raw table file: its name without extension ("ItemInfo") and its bytes.
struct DictConfig {
    std::string name;
    std::shared_ptr<const MemoryStream::Bytes> bytes;
};

// The registry of config tables and the language lookup built from the language table.
//
// Start-up fills configs() with the raw table files and calls InitPackers(); every lookup calls
// InitPackers() first, so tables are registered on first use at the latest. Records are shared
// and stay valid after Reload() for whoever still holds them.
class DictManager {
public:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    using LanguageMap = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;
    using PakMap = std::map<std::type_index, std::shared_ptr<DictListBase>>;
    // Returns the current game language (1 English, 2 simplified Chinese, 3 traditional
    // Chinese, 4 Japanese, 5 Portuguese).
    using GameLanguageSource = std::function<int()>;

    // Raw table files; the first one with a given name is used.
    static std::vector<DictConfig>& configs();
    // Convenience for start-up and tests: appends a file to configs().
    static void AddConfig(std::string name, MemoryStream::Bytes bytes);

    // True once the language dictionary has been built.
    static bool isLanguage();
    // Language key -> text in the language fixed at the first lookup.
    static const LanguageMap& languageDic();
    // Null until InitPackers runs.
    static const PakMap* pakMap();

    // Registers every record type once. When a table file is malformed, the other types are
    // still registered and the first DictFormatException is then raised to the caller.
    static void InitPackers();

    // Creates packer P, indexes the first file named after T (T's simple type name) and stores
    // the packer under T, replacing any earlier one. A missing file logs
    // "Dict file not found! <name>" and registers an empty table. A malformed file logs and
    // throws DictFormatException to the caller and leaves T's earlier registration, if any.
    template <typename T, typename P>
    static void Register();

    // The table registered for T, or null.
    template <typename T>
    static std::shared_ptr<DictList<T>> GetList();

    // Null when the table is missing, keyed differently, or the key is absent. `reportError`
    // has no effect.
    template <typename T>
    static std::shared_ptr<const T> Get(int id, bool reportError = false);
    template <typename T>
    static std::shared_ptr<const T> Get(std::string_view id, bool reportError = false);
    // Untyped lookup: an error log with the type name and null when `t` is not registered.
    static std::shared_ptr<const void> Get(std::type_index t, const std::any& id,
                                           bool isCache = false);

    // Drops the language dictionary and every table; the next lookup registers again from
    // configs().
    static void Reload();

    // "<data folder>/Dict/<type name>.bytes". Nothing is created.
    static std::string GetUpdatePath(std::type_index t);
    template <typename T>
    static std::string GetUpdatePath() {
        return GetUpdatePath(std::type_index(typeid(T)));
    }
    // Deletes the folder "Dict" under the data folder with everything in it, if it exists.
    static void ClearOldVersionData();
    // The writable data folder: the device's persistent data folder.
    static std::string DataFolder();

    // False for "", "0.0" and "0"; true for anything else.
    static bool IsValidDictString(std::string_view value);

    // Builds the language dictionary once from the language table, Chinese texts for the
    // Chinese game languages and English texts otherwise. A repeated key keeps its first text.
    static void InitLanguage();
    // The text of `key`, or the key itself when the table has none.
    static std::string GetLanguage(std::string_view key);
    // The text of `key` used as a composite format ("{0}", "{1}", "{{" and "}}"). A placeholder
    // with no argument stays as written and is logged as an error.
    static std::string GetLanguageFormat(std::string_view key,
                                         const std::vector<std::string>& paramStrings);
    template <typename... Args>
    static std::string GetLanguageFormat(std::string_view key, const Args&... args) {
        return GetLanguageFormat(key, std::vector<std::string>{ToText(args)...});
    }
    static std::string GetLanaguageByCn(std::string_view cn);
    // Fills a composite format without a language lookup.
    static std::string FormatText(std::string_view format,
                                  const std::vector<std::string>& paramStrings);

    // Replaces where InitLanguage reads the game language. Without a source it is the boot
    // object's current game language, and English while there is no boot object.
    static void SetGameLanguageSource(GameLanguageSource source);

    // The type's name without namespaces: "ItemInfo" for config::item::ItemInfo.
    static std::string SimpleTypeName(std::type_index t);

private:
    static void registerAll();
    static void StorePacker(std::type_index t, std::shared_ptr<DictListBase> packer);
    static const DictConfig* FindConfig(std::string_view name);

    static std::string ToText(const std::string& value) { return value; }
    static std::string ToText(std::string_view value) { return std::string(value); }
    static std::string ToText(const char* value) { return value; }
    static std::string ToText(bool value) { return value ? "True" : "False"; }
    template <typename V>
    static std::string ToText(const V& value) {
        if constexpr (std::is_floating_point_v<V>) {
            // Shortest text that reads back as the same number: 2.5, not 2.500000.
            char buffer[64];
            const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
            return std::string(buffer, written.ptr);
        } else {
            return std::to_string(value);
        }
    }
};

template <typename T, typename P>
void DictManager::Register() {
    // Registering one type first must not leave the registry without the others.
    if (pakMap() == nullptr) {
        InitPackers();
    }
    auto packer = std::make_shared<P>();
    const std::type_index type(typeid(T));
    const std::string name = SimpleTypeName(type);
    if (const DictConfig* file = FindConfig(name)) {
        packer->SetStream(std::make_unique<MemoryStream>(file->bytes, name));
    } else {
        platform::engine::Debug::Log("Dict file not found! " + name);
    }
    StorePacker(type, std::move(packer));
}

template <typename T>
std::shared_ptr<DictList<T>> DictManager::GetList() {
    InitPackers();
    const PakMap* map = pakMap();
    auto found = map->find(std::type_index(typeid(T)));
    if (found == map->end()) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<DictList<T>>(found->second);
}

template <typename T>
std::shared_ptr<const T> DictManager::Get(int id, bool) {
    auto packer = std::dynamic_pointer_cast<DictPacker<int, T>>(GetList<T>());
    return packer ? packer->Get(id) : nullptr;
}

template <typename T>
std::shared_ptr<const T> DictManager::Get(std::string_view id, bool) {
    auto packer = std::dynamic_pointer_cast<DictPacker<std::string, T>>(GetList<T>());
    return packer ? packer->Get(std::string(id)) : nullptr;
}
