#pragma once

#include <string>

// The description of one weapon in the five languages, keyed by the weapon's display name.
struct WeaponMessage {
    std::string weaponName;
    std::string chinese_Des;
    std::string chinese_Des_Tra;
    std::string english_Des;
    std::string japanese_Des;
    std::string portuguese_Des;
};
