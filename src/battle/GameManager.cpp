/*
 * Keeps the current battle's manager reachable through a static pointer, starts each battle with
 * the weapon chooser hidden and the gameplay music stopped, and opens the weapon screen with time
 * frozen.
 */
#include "battle/GameManager.h"

#include "app/AudioManager.h"
#include "battle/WeaponChooseInGame.h"
#include "save/GameConst.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

GameManager* GameManager::Instance = nullptr;

GameManager::GameManager() {
    Instance = this;
}

GameManager::~GameManager() {
    // Cleared only while it still points here, so a manager created before this one is destroyed
    // keeps its place.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void GameManager::OnEnable() {
    isShowWeaponChoosePlane = false;
    if (weaponChooseInGame) {
        weaponChooseInGame->gameObject().SetActive(false);
    }
    if (AudioManager::instance) {
        AudioManager::instance->StopPlayGameingMusic();
    }
}

void GameManager::OnDisable() {
    // The settlement screen sets this flag when it shows; the battle clears it on its way out.
    GameConst::GetInstance().isGameEnd = false;
}

void GameManager::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void GameManager::OnClickBuyBtn() {
    platform::engine::Time::SetTimeScale(0.0f);
    GUIManager::Call(UINames::WEAPON_UI, true);
}

void GameManager::ShowWeaponChooseInGame(bool isShow) {
    isShowWeaponChoosePlane = isShow;
    // The flag above is recorded even when no chooser is assigned.
    if (weaponChooseInGame == nullptr) {
        return;
    }
    weaponChooseInGame->gameObject().SetActive(isShow);
    weaponChooseInGame->UpdateWeaponListInfos();
}
