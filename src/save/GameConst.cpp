/*
 * Holds map and weapon lookups for the running game: which scene a chosen map button loads,
 * whether a map is still locked, and the weapon descriptions read from JSON. The lock test adds up
 * map levels from ArchiveData and compares the sum with a share of the levels on the maps before
 * it. The single instance is dropped on a process reset, and the loaded descriptions go with it.
 */
#include "save/GameConst.h"

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameConfig.h"
#include "save/ArchiveData.h"
#include "save/MapSettings.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"

using platform::engine::Debug;

namespace {

std::unique_ptr<GameConst>& Slot() {
    static std::unique_ptr<GameConst> instance;
    return instance;
}

}  // namespace

GameConst& GameConst::GetInstance() {
    auto& slot = Slot();
    if (!slot) {
        // Hooked once for the whole run; the instance made after a reset is covered by the same
        // hook.
        static const bool hooked = [] {
            platform::engine::Process::OnReset([] { Slot().reset(); });
            return true;
        }();
        (void)hooked;
        slot.reset(new GameConst());
    }
    return *slot;
}

// An unknown or unset map name gives the scene "ab".
std::string GameConst::GetSceneName() const {
    static const std::map<std::string, std::string, std::less<>> scenes{
        {"ChooseMapBtn1", "NewScene_42"},
        {"ChooseMapBtn2", "NewScene_45"},
        {"ChooseMapBtn3", "NewScene_46"},
        {"ChooseMapBtn4", "NewScene_69"},
        {"ChooseMapBtn5", "sence_04"}};
    const auto it = scenes.find(currentMapName);
    return it == scenes.end() ? "ab" : it->second;
}

// Adds the levels of maps 1 to mapIndex - 1. Untouched maps count 1 each, so index 3 gives 2 for a
// new player, and index 1 gives 0.
int GameConst::DownMapIndexUnlockLevelNum(int mapIndex) const {
    auto& archive = ArchiveData::GetInstance();
    int sum = 0;
    for (int k = 1; k < mapIndex; ++k) {
        sum += archive.GetMapLevel(MapSettings::MapName(k));
    }
    return sum;
}

bool GameConst::CheckIsLocked(int mapIndex) const {
    if (mapIndex > MapSettings::lockableMapNum) {
        return false;
    }
    if (ArchiveData::GetInstance().GetADUnLockMap(MapSettings::MapName(mapIndex)) == 1) {
        return false;
    }
    // Half the levels of the earlier maps must be reached. With 10 levels a map, index 3 needs 10
    // * 2 / 2 = 10 from maps 1 and 2; index 1 needs 0 and is open.
    return DownMapIndexUnlockLevelNum(mapIndex) <
           GameConfig::eachMapLevelCount * (mapIndex - 1) / 2;
}

void GameConst::AddWeaponMessageDeci(const WeaponMessage& wm) {
    // try_emplace keeps the first record for a name, so duplicates and repeated loads do not
    // replace it.
    weaponMessageDeci.try_emplace(wm.weaponName, wm);
}

bool GameConst::LoadWeaponDescriptions(std::string_view jsonText) {
    static constexpr const char* kFields[] = {"weaponName",  "chinese_Des",  "chinese_Des_Tra",
                                              "english_Des", "japanese_Des", "portuguese_Des"};
    // The false turns parse exceptions off; bad text gives a discarded value, tested below.
    const auto document = nlohmann::json::parse(jsonText, nullptr, false);
    const auto fail = [](const std::string& reason) {
        Debug::LogError("WeaponDescription: " + reason + "; no weapon descriptions loaded");
        return false;
    };
    if (document.is_discarded()) {
        return fail("the text is not valid JSON");
    }
    if (!document.is_object() || !document.contains("weapons") || !document["weapons"].is_array()) {
        return fail("there is no \"weapons\" array");
    }
    // Records are collected first and added after the last check, so one bad element leaves the
    // descriptions as they were.
    std::vector<WeaponMessage> records;
    const auto& weapons = document["weapons"];
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        const auto& element = weapons[i];
        const std::string where = "element " + std::to_string(i);
        if (!element.is_object()) {
            return fail(where + " is not an object");
        }
        for (const char* field : kFields) {
            const auto it = element.find(field);
            if (it == element.end() || !it->is_string()) {
                return fail(where + " has no text \"" + field + "\"");
            }
        }
        records.push_back(WeaponMessage{
            element["weaponName"].get<std::string>(), element["chinese_Des"].get<std::string>(),
            element["chinese_Des_Tra"].get<std::string>(),
            element["english_Des"].get<std::string>(), element["japanese_Des"].get<std::string>(),
            element["portuguese_Des"].get<std::string>()});
    }
    for (const auto& record : records) {
        Debug::Log("WeaponMessage " + record.weaponName + " " + record.english_Des);
        AddWeaponMessageDeci(record);
    }
    return true;
}
