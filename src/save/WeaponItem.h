#pragma once

#include <string>

// One entry of the weapon catalogue: a gun, the grenade pack or the medical-kit pack.
struct WeaponItem {
    int id = 0;
    // Shown to the player and the key of everything looked up per weapon (model, description,
    // trial name, weapon rewards).
    std::string displayName;
    bool owned = false;
    bool isCanTryWeapon = false;
    int price = 100;
    bool isGun = true;
    bool isGrenade = false;
    bool isHealth = false;
    // Grenades or kits added by one purchase of a pack.
    int grenadeBeSoldNum_Money = 10;
    int bulletNum = 0;
    int stability = 1;
    int power = 1;
    // Picture addresses.
    std::string whiteGunSprite;
    std::string shopGunSprite;
};
