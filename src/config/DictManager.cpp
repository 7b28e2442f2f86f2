/*
 * Holds the process-wide registry of config tables, keyed by record type, and the text dictionary
 * built from the language table. Lookups set things up on demand: Get goes through InitPackers,
 * and GetLanguage through InitLanguage. Both keep their results in one shared state until Reload
 * drops them, after which the next lookup builds them again. The added config files and the
 * language source survive a Reload.
 */
#include "config/DictManager.h"

#include <cstdlib>
#include <exception>
#include <initializer_list>

#include <cxxabi.h>

#include "app/LoadingOnces.h"
#include "config/HeadIconInfo.h"
#include "config/ItemInfo.h"
#include "config/LanguageInfo.h"
#include "config/LuckDrawInfo.h"
#include "config/SevenDayInfo.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Process.h"

namespace {

using platform::engine::Debug;
using platform::engine::FileSystem;

struct RegistryState {
    std::vector<DictConfig> configs;
    std::unique_ptr<DictManager::PakMap> pakMap;
    DictManager::LanguageMap languageDic;
    bool isLanguage = false;
    DictManager::GameLanguageSource languageSource;
};

// Function-local statics build the state on first use, whatever the order of static
// initialisation, and register the reset hook once. A process reset replaces the whole state,
// config files and language source included.
RegistryState& State() {
    static RegistryState state;
    static const bool hooked = [] {
        platform::engine::Process::OnReset([] { State() = RegistryState(); });
        return true;
    }();
    (void)hooked;
    return state;
}

// Compared with the plain number from the language source or from LoadingOnces, so these values
// must agree with the numbering used there.
constexpr int kChineseSimplified = 2;
constexpr int kChineseTraditional = 3;
constexpr int kEnglish = 1;

}  // namespace

std::vector<DictConfig>& DictManager::configs() {
    return State().configs;
}

void DictManager::AddConfig(std::string name, MemoryStream::Bytes bytes) {
    State().configs.push_back(
        DictConfig{std::move(name), std::make_shared<const MemoryStream::Bytes>(std::move(bytes))});
}

bool DictManager::isLanguage() {
    return State().isLanguage;
}

const DictManager::LanguageMap& DictManager::languageDic() {
    return State().languageDic;
}

const DictManager::PakMap* DictManager::pakMap() {
    return State().pakMap.get();
}

void DictManager::InitPackers() {
    RegistryState& state = State();
    if (state.pakMap) {
        return;
    }
    // The map must exist before registration, because StorePacker dereferences it. It also stays
    // if registerAll throws: later calls return early and work with the tables that did register.
    state.pakMap = std::make_unique<PakMap>();
    registerAll();
}

// The five record types of the game; each registers its own table. One malformed file must not
// cost the others their tables, so every type is registered before the first error is raised.
void DictManager::registerAll() {
    std::exception_ptr firstError;
    for (void (*registerType)() :
         {&config::headicon::HeadIconInfo::Register, &config::item::ItemInfo::Register,
          &config::language::LanguageInfo::Register, &config::luckdraw::LuckDrawInfo::Register,
          &config::sevenday::SevenDayInfo::Register}) {
        try {
            registerType();
        } catch (...) {
            // Only the first failure is kept for the caller; later ones are dropped.
            if (!firstError) {
                firstError = std::current_exception();
            }
        }
    }
    if (firstError) {
        std::rethrow_exception(firstError);
    }
}

// Needs the map made by InitPackers. Storing a type again replaces its earlier table.
void DictManager::StorePacker(std::type_index t, std::shared_ptr<DictListBase> packer) {
    (*State().pakMap)[t] = std::move(packer);
}

// The first file with the name wins. The pointer goes into the config vector, so a later AddConfig
// may invalidate it.
const DictConfig* DictManager::FindConfig(std::string_view name) {
    for (const DictConfig& file : State().configs) {
        if (file.name == name) {
            return &file;
        }
    }
    return nullptr;
}

std::shared_ptr<const void> DictManager::Get(std::type_index t, const std::any& id, bool) {
    InitPackers();
    const PakMap& map = *State().pakMap;
    auto found = map.find(t);
    // A type without a table is logged and gives null, while an id missing from a known table
    // gives null without a log entry here.
    if (found == map.end()) {
        Debug::LogError(SimpleTypeName(t));
        return nullptr;
    }
    return found->second->Get(id);
}

void DictManager::Reload() {
    RegistryState& state = State();
    state.isLanguage = false;
    state.languageDic.clear();
    if (state.pakMap) {
        // Tables are shared, so a caller may still hold one after the map is gone; closing each
        // releases its file reader regardless.
        for (auto& [type, table] : *state.pakMap) {
            table->Close();
        }
    }
    state.pakMap.reset();
}

std::string DictManager::SimpleTypeName(std::type_index t) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : t.name();
    // The demangler allocates with malloc, hence free; on failure the pointer is null, which free
    // accepts.
    std::free(demangled);
    // Template arguments may hold "::" too; the simple name is the last component before them.
    const std::size_t templateStart = name.find('<');
    // Searching backwards from the '<' turns "config::item::ItemInfo" into "ItemInfo" and
    // "a::Box<b::C>" into "Box<b::C>".
    const std::size_t lastScope =
        name.rfind("::", templateStart == std::string::npos ? std::string::npos : templateStart);
    if (lastScope != std::string::npos) {
        name.erase(0, lastScope + 2);
    }
    return name;
}

std::string DictManager::GetUpdatePath(std::type_index t) {
    return DataFolder() + "/" + "Dict/" + SimpleTypeName(t) + ".bytes";
}

std::string DictManager::DataFolder() {
    return platform::engine::Application::persistentDataPath();
}

void DictManager::ClearOldVersionData() {
    const std::string dict = DataFolder() + "/Dict";
    if (FileSystem::IsDirectory(dict)) {
        FileSystem::Delete(dict);
    }
}

bool DictManager::IsValidDictString(std::string_view value) {
    // An exact text match, not a numeric one: "0.00" still counts as valid.
    return !(value.empty() || value == "0.0" || value == "0");
}

// Read only while the dictionary is being built, so a source set after that takes effect only once
// Reload has cleared it.
void DictManager::SetGameLanguageSource(GameLanguageSource source) {
    State().languageSource = std::move(source);
}

void DictManager::InitLanguage() {
    RegistryState& state = State();
    if (state.isLanguage) {
        return;
    }
    int language = kEnglish;
    if (state.languageSource) {
        language = state.languageSource();
    } else if (LoadingOnces::Instance != nullptr) {
        language = static_cast<int>(LoadingOnces::Instance->currentGameLanguage);
    }
    // Both Chinese settings share the CN column; every other number falls back to EN.
    const bool chinese = language == kChineseSimplified || language == kChineseTraditional;
    if (auto table = GetList<config::language::LanguageInfo>()) {
        for (int i = 0; i < table->Count(); ++i) {
            std::shared_ptr<const config::language::LanguageInfo> row;
            try {
                row = table->ReadAt(i);
            } catch (const std::exception& error) {
                // One damaged row costs its own text only; its key then shows as written.
                Debug::LogError(std::string("Language row skipped: ") + error.what());
                continue;
            }
            const DictText text = chinese ? row->CN : row->EN;
            // emplace leaves an existing entry alone, so the first row with a key keeps its text
            // and later ones only cause a warning.
            if (!State().languageDic.emplace(std::string(row->LanguageID), std::string(text))
                     .second) {
                Debug::LogWarning("Duplicate language key: " + row->LanguageID);
            }
        }
    }
    // Set last, so an exception before this point leaves the flag false and the next call tries
    // again. Without a table it is still set, and keys then show as written until a Reload.
    State().isLanguage = true;
}

std::string DictManager::GetLanguage(std::string_view key) {
    InitLanguage();
    const LanguageMap& map = State().languageDic;
    auto found = map.find(key);
    return found != map.end() ? found->second : std::string(key);
}

std::string DictManager::GetLanguageFormat(std::string_view key,
                                           const std::vector<std::string>& paramStrings) {
    return FormatText(GetLanguage(key), paramStrings);
}

// Replaces {0}, {1} and so on with the arguments, and doubled braces with single ones: "{{{0}}}"
// with the argument "7" gives "{7}". Arguments are appended without being scanned again, so braces
// inside them stay as they are.
std::string DictManager::FormatText(std::string_view format,
                                    const std::vector<std::string>& paramStrings) {
    std::string out;
    out.reserve(format.size());
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            i += 2;
            continue;
        }
        if (c == '{') {
            const std::size_t close = format.find('}', i);
            std::size_t index = 0;
            // Requires at least one character between the braces, so "{}" is not taken as index 0.
            bool numeric = close != std::string_view::npos && close > i + 1;
            for (std::size_t k = i + 1; numeric && k < close; ++k) {
                const char d = format[k];
                // The cap is tested before the next digit is added, so the index never exceeds
                // 10009 and a long run of digits cannot overflow it.
                if (d < '0' || d > '9' || index > 1000) {
                    numeric = false;
                } else {
                    index = index * 10 + static_cast<std::size_t>(d - '0');
                }
            }
            if (numeric && index < paramStrings.size()) {
                out += paramStrings[index];
                i = close + 1;
                continue;
            }
            Debug::LogError("Text format \"" + std::string(format) +
                            "\" has a placeholder without an argument");
            // A placeholder that cannot be filled is copied through unchanged; without a closing
            // brace, the whole rest of the text is.
            const std::size_t end = close == std::string_view::npos ? format.size() : close + 1;
            out.append(format.substr(i, end - i));
            i = end;
            continue;
        }
        // A single '}' with no partner also ends up here and is kept as plain text.
        out += c;
        ++i;
    }
    return out;
}

std::string DictManager::GetLanaguageByCn(std::string_view) {
    return std::string();
}
