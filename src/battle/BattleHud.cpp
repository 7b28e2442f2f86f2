/*
 * Builds the battle HUD from the parts of a scene. Install() hands Fill() to BattleScenes as a
 * callback. Fill() gives the player input control, instantiates the HUD, links it to the
 * controller and player, and passes the weapon chooser and the shop to the manager.
 */
#include "battle/BattleHud.h"

#include <string>

#include "battle/GameManager.h"
#include "battle/InputControl.h"
#include "battle/SimpleHUD.h"
#include "battle/WeaponChooseInGame.h"
#include "ui/framework/UIResourceDefines.h"
#include "ui/screens/ShopPlane.h"

#include "platform/assets/Resources.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/fpskit/FPSPlayer.h"

using platform::engine::GameObject;

void BattleHud::Install() {
    BattleScenes::SetHudFiller(&BattleHud::Fill);
}

void BattleHud::Fill(const BattleScenes::Parts& parts) {
    try {
        // Done before the HUD is built, so the player gets input control even when the HUD
        // resource is missing. The lookup keeps a repeated Fill() from adding a second one.
        if (parts.player != nullptr &&
            parts.player->gameObject().GetComponent<InputControl>() == nullptr) {
            parts.player->gameObject().AddComponent<InputControl>()->player = parts.player;
        }
        GameObject* hud = platform::assets::Resources::Instantiate(kResource, parts.hud);
        if (hud == nullptr) {
            platform::engine::Debug::LogError(std::string("no battle HUD resource ") + kResource);
            return;
        }
        if (auto* display = hud->GetComponent<SimpleHUD>()) {
            display->gameController = parts.controller;
            display->player = parts.player;
        }
        // The weapon chooser and the shop are handed to the manager, so without one neither is set
        // up.
        if (parts.manager == nullptr) {
            return;
        }
        parts.manager->weaponChooseInGame = hud->GetComponentInChildren<WeaponChooseInGame>(true);
        GameObject* shop = platform::assets::Resources::Instantiate(
            std::string(UIResourceDefines::UIRelativePath) + ShopPlane::kTypeName,
            parts.shopPlane != nullptr ? parts.shopPlane : parts.canvas);
        if (shop != nullptr) {
            // The shop starts inactive, and the manager receives the pointer to it.
            shop->SetActive(false);
            parts.manager->_shopPlane = shop->GetComponent<ShopPlane>();
        }
    } catch (const std::exception& error) {
        // The error is logged rather than passed on to the caller; whatever was built before it
        // stays.
        platform::engine::Debug::LogError(std::string("the battle HUD cannot be built: ") +
                                          error.what());
    }
}
