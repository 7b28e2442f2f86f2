/*
 * Ties one chooser entry to a catalogue item and carries out a press on it. InitInfo has to come
 * first: it stores the item, works out whether it can be used and colours the entry, and the click
 * then acts on that stored flag. Before that, a press does no more than call off a held grenade.
 * FindParts looks up the child parts and the player's components on demand and fills just those
 * still missing, so it can be called from any entry point.
 */
#include "battle/WeaponChooseItemInGame.h"

#include "battle/InputControl.h"
#include "battle/WeaponChooseInGame.h"
#include "save/ArchiveData.h"
#include "save/WeaponItem.h"
#include "save/WeaponManager.h"
#include "util/GameUtility.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/fpskit/CameraController.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"

namespace eui = platform::engine::ui;

void WeaponChooseItemInGame::Awake() {
    FindParts();
}

void WeaponChooseItemInGame::Start() {
    FindParts();
}

void WeaponChooseItemInGame::FindParts() {
    if (_weaponIconImg == nullptr) {
        _weaponIconImg = GameUtility::FindDeepChild<eui::Image>(gameObject(), "Image_Weapon");
    }
    if (_weaponNameTxt == nullptr) {
        _weaponNameTxt = GameUtility::FindDeepChild<eui::Text>(gameObject(), "Text_WeaponName");
    }
    if (_equipBtn == nullptr) {
        _equipBtn = GameUtility::FindDeepChild<eui::Button>(gameObject(), "Button_Buy");
    }
    // FindParts runs many times over an entry's life; the flag keeps one press from being handled
    // more than once.
    if (!wired_ && _equipBtn != nullptr) {
        wired_ = true;
        _equipBtn->onClick().Add([this] { OnClickEquipBuy(false); });
    }
    if (auto* camera = platform::fpskit::CameraController::Main()) {
        if (PlayerWeaponsComponent == nullptr) {
            PlayerWeaponsComponent = camera->weapons;
        }
        if (FPSPlayerComponent == nullptr) {
            FPSPlayerComponent = camera->player;
        }
    }
    if (InputComponent == nullptr && FPSPlayerComponent != nullptr) {
        InputComponent = FPSPlayerComponent->GetComponent<InputControl>();
    }
}

void WeaponChooseItemInGame::InitInfo(WeaponItem& item) {
    FindParts();
    // The entry keeps a pointer to the caller's item, so the item must stay in place until the
    // next InitInfo.
    _currentItem = &item;
    const ArchiveData& archive = ArchiveData::GetInstance();
    if (item.isHealth) {
        _isOwnedWeapon = archive.GetHealthNum() > 0;
    } else if (item.isGrenade) {
        _isOwnedWeapon = archive.GetGrenadeNum() > 0;
    } else {
        _isOwnedWeapon =
            (PlayerWeaponsComponent != nullptr && PlayerWeaponsComponent->HasWeapon(item.id)) ||
            item.owned;
    }
    // The weapon on trial counts as usable even when it is neither owned nor carried.
    if (WeaponManager::Instance != nullptr &&
        item.displayName == WeaponManager::Instance->tryWeaponName) {
        _isOwnedWeapon = true;
    }
    const platform::engine::Color color =
        _isOwnedWeapon ? platform::engine::Color::white() : _unOwnedColor;
    if (_weaponIconImg != nullptr) {
        _weaponIconImg->SetSprite(item.shopGunSprite);
        _weaponIconImg->SetColor(color);
    }
    if (_weaponNameTxt != nullptr) {
        _weaponNameTxt->SetText(item.displayName);
        _weaponNameTxt->SetColor(color);
    }
}

void WeaponChooseItemInGame::OnClickEquipBuy(bool) {
    FindParts();
    // This comes before the ownership check, so a press on a greyed entry also cancels a held
    // throw. Choosing the grenade again clears the hold here and sets it anew below.
    if (PlayerWeaponsComponent != nullptr && InputComponent != nullptr &&
        InputComponent->grenadeHold) {
        // A throw being pulled is called off.
        PlayerWeaponsComponent->pullGrenadeState = 0;
        PlayerWeaponsComponent->offhandThrowActive = false;
        InputComponent->SetGrenadeHold(false);
    }
    if (!_isOwnedWeapon || _currentItem == nullptr) {
        return;
    }
    WeaponItem& item = *_currentItem;
    ArchiveData& archive = ArchiveData::GetInstance();
    if (PlayerWeaponsComponent != nullptr) {
        if (item.isGrenade) {
            // Taking the grenade leaves its stock as it is; in this method only a kit is counted
            // down.
            if (archive.GetGrenadeNum() >= 1 && InputComponent != nullptr) {
                InputComponent->SetGrenadeHold(true);
            }
        } else if (item.isHealth) {
            if (FPSPlayerComponent != nullptr) {
                FPSPlayerComponent->HealPlayer(kHealthToAdd);
                archive.SetHealthNum(archive.GetHealthNum() - 1);
            }
        } else {
            PlayerWeaponsComponent->SelectWeapon(item.id);
        }
    }
    // A trial weapon that is not owned can be selected above but is not saved as the first weapon.
    if (item.owned && item.isGun && !item.isGrenade) {
        archive.SetFirstWeaponIndex(item.id);
    }
    // A greyed entry has returned by now, so pressing one leaves the chooser open.
    if (WeaponChooseInGame::instance != nullptr) {
        WeaponChooseInGame::instance->HideChoosePlane();
    }
}
