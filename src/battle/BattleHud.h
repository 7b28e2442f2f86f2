#pragma once

#include "battle/BattleScenes.h"

// Completes a battle scene's screen anchors: the HUD with its touch controls and the weapon
// chooser (resource "UIInterface/Battle/BattleHud") under "HUD", the battle's own shop panel
// (closed) under "ShopPlane", and the touch input on the player.
class BattleHud {
public:
    static constexpr const char* kResource = "UIInterface/Battle/BattleHud";

    static void Fill(const BattleScenes::Parts& parts);
    // Makes every battle scene built from now on use Fill.
    static void Install();
};
