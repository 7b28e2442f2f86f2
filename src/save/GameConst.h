#pragma once

#include <map>
#include <string>
#include <string_view>

#include "save/WeaponMessage.h"

// The battle selection and the values that live for one run (never persisted): chosen map and
// level, enemy counts, the battle-end flag and the weapon description table.
class GameConst {
public:
    static GameConst& GetInstance();

    int enemyStartCount = 10;
    int enemyMaxCount = 26;
    bool SolderAssit = false;
    bool isGameEnd = false;
    // "ChooseMapBtn1" … "ChooseMapBtn5", or "" before a map was chosen.
    std::string currentMapName;
    int currentMapLevel = 1;
    // Weapon display name → description.
    std::map<std::string, WeaponMessage> weaponMessageDeci;

    // The battle scene of `currentMapName`; "ab" for any other name.
    std::string GetSceneName() const;

    // True when map `mapIndex` (1-based) is still locked: index at most 4, not unlocked by a
    // rewarded video, and fewer levels reached on the lower maps than half of theirs.
    bool CheckIsLocked(int mapIndex) const;
    // Sum of the highest levels reached on maps 1 … mapIndex − 1.
    int DownMapIndexUnlockLevelNum(int mapIndex) const;

    const std::map<std::string, WeaponMessage>& WeaponMessageDeci() const {
        return weaponMessageDeci;
    }
    // The first record for a name wins.
    void AddWeaponMessageDeci(const WeaponMessage& wm);

    // Built-in text resource that holds the weapon descriptions.
    static constexpr const char* weaponDescriptionResource = "WeaponDescription/WeaponDescription";

    // Reads the description resource (a JSON object whose "weapons" array holds one object of
    // six strings per weapon) into the table. A malformed resource is logged as an error and
    // adds nothing; returns whether it was read.
    bool LoadWeaponDescriptions(std::string_view jsonText);

private:
    GameConst() = default;
};
