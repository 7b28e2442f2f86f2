/*
 * Keeps the ownership flags of the weapon catalogue in step with the preference store. The
 * catalogue text is parsed into `weapons`, InitWeapon lays the stored flag string over it by
 * position, and Save2File writes the flags back. The catalogue has to be loaded before InitWeapon,
 * which touches only entries already present, and InitWeapon has to run before a save, or
 * catalogue defaults replace the stored flags. The flags carry no ids, so reordering entries would
 * hand ownership to other weapons.
 */
#include "save/WeaponManager.h"

#include <nlohmann/json.hpp>

#include "save/ArchiveData.h"
#include "save/GamePlayData.h"

#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Process.h"

using platform::engine::Debug;
using platform::engine::PlayerPrefs;

WeaponManager* WeaponManager::Instance = nullptr;

namespace {

// Entries before this index keep their catalogue `owned` value on a first run.
constexpr std::size_t kFirstUnownedOnFirstRun = 3;
// Entries before this index are owned whenever a stored string is applied.
constexpr std::size_t kAlwaysOwnedCount = 2;

void HookReset() {
    // The function-local static registers the reset callback once, however many managers are
    // constructed.
    static const bool hooked = [] {
        platform::engine::Process::OnReset([] { WeaponManager::Instance = nullptr; });
        return true;
    }();
    (void)hooked;
}

template <typename T>
bool ReadField(const nlohmann::json& element, const char* name, T& field, std::string& error) {
    const auto it = element.find(name);
    if (it == element.end()) {
        return true;  // the record's default stays
    }
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) {
            error = std::string("\"") + name + "\" is not true or false";
            return false;
        }
    } else if constexpr (std::is_same_v<T, int>) {
        // The range is tested before get, which would narrow 2147483648 to an int without
        // reporting an error.
        if (!it->is_number_integer() || *it < INT32_MIN || *it > INT32_MAX) {
            error = std::string("\"") + name + "\" is not a whole number";
            return false;
        }
    } else {
        if (!it->is_string()) {
            error = std::string("\"") + name + "\" is not text";
            return false;
        }
    }
    field = it->get<T>();
    return true;
}

}  // namespace

WeaponManager::WeaponManager() {
    HookReset();
}

WeaponManager::~WeaponManager() {
    // A duplicate manager going away must not clear the pointer to the registered one.
    if (Instance == this) {
        Instance = nullptr;
    }
}

bool WeaponManager::ParseCatalogue(std::string_view jsonText, std::vector<WeaponItem>& out,
                                   std::string& error) {
    // With exceptions turned off, malformed text gives a discarded value, tested next.
    const auto document = nlohmann::json::parse(jsonText, nullptr, false);
    if (document.is_discarded()) {
        error = "the text is not valid JSON";
        return false;
    }
    // The order matters: operator[] on a const object needs the key to exist, so contains has to
    // come first.
    if (!document.is_object() || !document.contains("weapons") || !document["weapons"].is_array()) {
        error = "there is no \"weapons\" array";
        return false;
    }
    std::vector<WeaponItem> items;
    const auto& entries = document["weapons"];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& element = entries[i];
        const std::string where = "entry " + std::to_string(i) + ": ";
        if (!element.is_object()) {
            error = where + "not an object";
            return false;
        }
        // ReadField accepts a missing field, so the two required ones are tested separately.
        if (!element.contains("id") || !element.contains("displayName")) {
            error = where + "\"id\" and \"displayName\" are required";
            return false;
        }
        WeaponItem item;
        std::string reason;
        // The chain stops at the first field that fails, so `reason` describes that one.
        const bool ok =
            ReadField(element, "id", item.id, reason) &&
            ReadField(element, "displayName", item.displayName, reason) &&
            ReadField(element, "owned", item.owned, reason) &&
            ReadField(element, "isCanTryWeapon", item.isCanTryWeapon, reason) &&
            ReadField(element, "price", item.price, reason) &&
            ReadField(element, "isGun", item.isGun, reason) &&
            ReadField(element, "isGrenade", item.isGrenade, reason) &&
            ReadField(element, "isHealth", item.isHealth, reason) &&
            ReadField(element, "grenadeBeSoldNum_Money", item.grenadeBeSoldNum_Money, reason) &&
            ReadField(element, "bulletNum", item.bulletNum, reason) &&
            ReadField(element, "stability", item.stability, reason) &&
            ReadField(element, "power", item.power, reason) &&
            ReadField(element, "whiteGunSprite", item.whiteGunSprite, reason) &&
            ReadField(element, "shopGunSprite", item.shopGunSprite, reason);
        if (!ok) {
            error = where + reason;
            return false;
        }
        items.push_back(std::move(item));
    }
    // `out` is replaced only once the whole array has passed; a bad entry 7 leaves the previous
    // catalogue intact.
    out = std::move(items);
    return true;
}

bool WeaponManager::LoadCatalogue(std::string_view jsonText) {
    std::string error;
    if (!ParseCatalogue(jsonText, weapons, error)) {
        Debug::LogError(std::string("Weapon catalogue: ") + error + "; catalogue not changed");
        return false;
    }
    return true;
}

void WeaponManager::InitWeapon() {
    const std::string stored = PlayerPrefs::GetString(ownershipKey, "");
    const int grenades = ArchiveData::GetInstance().GetGrenadeNum();
    if (stored.empty()) {
        for (std::size_t i = kFirstUnownedOnFirstRun; i < weapons.size(); ++i) {
            weapons[i].owned = false;
        }
        // The grenade count lives in ArchiveData; the catalogue entry only mirrors it, on both
        // branches.
        for (auto& weapon : weapons) {
            if (weapon.isGrenade) {
                weapon.bulletNum = grenades;
            }
        }
        // Storing the string makes the next InitWeapon take the path for stored flags.
        Save2File(false);
        return;
    }
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        // Entries past the end of a short string are not owned. With "101" and five entries, 0 and
        // 2 are owned here, and the loop below adds 1, in memory only until the next Save2File
        // writes "11100".
        weapons[i].owned = i < stored.size() && stored[i] != '0';
        if (weapons[i].isGrenade) {
            weapons[i].bulletNum = grenades;
        }
    }
    for (std::size_t i = 0; i < kAlwaysOwnedCount && i < weapons.size(); ++i) {
        weapons[i].owned = true;
    }
}

void WeaponManager::Save2File(bool isUpload) {
    // A catalogue that never loaded must not wipe the stored ownership.
    if (weapons.empty()) {
        Debug::LogWarning("Weapon catalogue is empty; ownership not saved");
        return;
    }
    const std::string stored = PlayerPrefs::GetString(ownershipKey, "");
    std::string text = WeaponString();
    // Flags past the catalogue came from a newer game's catalogue: they stay for it to read.
    if (stored.size() > text.size()) {
        // With "11010" stored and three entries now giving "111", the text becomes "11110": the
        // last two flags are carried over.
        text += stored.substr(text.size());
    }
    PlayerPrefs::SetString(ownershipKey, text);
    // A first-run string is the catalogue's own default, not a change of ownership.
    if (!stored.empty() && text != stored) {
        GamePlayData::AddLocalDataVersion();
    }
    if (isUpload) {
        // The upload comes after SetString because the record is built from the preference store.
        // SaveCloudData raises the version itself when it uploads, so one changed save can raise
        // it twice.
        GamePlayData::SaveCloudData();
    }
}

std::string WeaponManager::WeaponString() const {
    std::string text;
    text.reserve(weapons.size());
    for (const auto& weapon : weapons) {
        text += weapon.owned ? '1' : '0';
    }
    return text;
}

// The pointer refers into `weapons`, so it must not be kept across a successful LoadCatalogue,
// which replaces the vector.
WeaponItem* WeaponManager::FindByDisplayName(std::string_view displayName) {
    for (auto& weapon : weapons) {
        if (weapon.displayName == displayName) {
            return &weapon;
        }
    }
    return nullptr;
}

WeaponItem* WeaponManager::FindById(int id) {
    for (auto& weapon : weapons) {
        if (weapon.id == id) {
            return &weapon;
        }
    }
    return nullptr;
}

void WeaponManager::Awake() {
    if (Instance == nullptr) {
        Instance = this;
    }
}

void WeaponManager::Start() {
    InitWeapon();
}

void WeaponManager::OnDisable() {
    // Keeps flags changed in memory since the last save, without a cloud upload.
    Save2File(false);
}

void WeaponManager::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}
