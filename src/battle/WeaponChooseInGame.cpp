/*
 * Keeps the panel's list in step with the weapon manager's catalogue, the archive's pack counts
 * and the weapons the player carries. UpdateWeaponListInfos orders the catalogue, filters it with
 * IsListed and hands what is left to a pool of entries that is reused between updates. The lists
 * hold pointers into the catalogue's vector, so they must be rebuilt by another update if that
 * vector reallocates. The static instance lets an entry close the panel after a choice.
 */
#include "battle/WeaponChooseInGame.h"

#include "battle/GameManager.h"
#include "battle/WeaponChooseItemInGame.h"
#include "save/ArchiveData.h"
#include "save/WeaponManager.h"
#include "util/GameUtility.h"

#include "platform/assets/Resources.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Time.h"
#include "platform/fpskit/CameraController.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"

using platform::engine::GameObject;

WeaponChooseInGame* WeaponChooseInGame::instance = nullptr;

namespace {
// The constant exists for its initialiser, which registers the hook during static initialisation;
// a reset then clears the pointer, so it cannot refer to a panel from before.
const bool kResetRegistered = [] {
    platform::engine::Process::OnReset([] { WeaponChooseInGame::instance = nullptr; });
    return true;
}();
}  // namespace

void WeaponChooseInGame::Awake() {
    instance = this;
    _ownedWeaponContent = GameUtility::FindDeepChild<GameObject>(gameObject(), kGridName);
    if (auto* camera = platform::fpskit::CameraController::Main()) {
        PlayerWeaponsComponent = camera->weapons;
    }
}

void WeaponChooseInGame::OnDestroy() {
    // Another chooser's Awake may have taken the pointer over since; that one must stay
    // registered.
    if (instance == this) {
        instance = nullptr;
    }
}

// The battle stands still while the chooser is open.
void WeaponChooseInGame::OnEnable() {
    platform::engine::Time::SetTimeScale(0.0f);
}

void WeaponChooseInGame::OnDisable() {
    // The scale goes to 1, whatever it was before the panel opened.
    platform::engine::Time::SetTimeScale(1.0f);
}

std::vector<WeaponItem*> WeaponChooseInGame::DisplayOrder(std::vector<WeaponItem>& catalogue) {
    std::vector<WeaponItem*> order;
    // Two passes keep catalogue order inside each group: rifle, grenade, pistol, kit becomes
    // grenade, kit, rifle, pistol.
    for (WeaponItem& item : catalogue) {
        if (item.isGrenade || item.isHealth) {
            order.push_back(&item);
        }
    }
    for (WeaponItem& item : catalogue) {
        if (!item.isGrenade && !item.isHealth) {
            order.push_back(&item);
        }
    }
    return order;
}

bool WeaponChooseInGame::IsListed(const WeaponItem& item,
                                  const platform::fpskit::WeaponList* weapons, int grenades,
                                  int kits) {
    // The owned flag does not count for packs. A grenade is still listed at zero stock if the
    // player's weapon list has its id; a medical kit depends on its count alone.
    const bool pack = item.isGrenade || item.isHealth;
    if (item.owned && !pack) {
        return true;
    }
    if (!item.isHealth && weapons != nullptr && weapons->HasWeapon(item.id)) {
        return true;
    }
    if (item.isGrenade && grenades > 0) {
        return true;
    }
    return item.isHealth && kits >= 1;
}

void WeaponChooseInGame::UpdateWeaponListInfos() {
    if (WeaponManager::Instance == nullptr) {
        return;
    }
    // Awake may have found no main camera, so the lookup is tried again.
    if (PlayerWeaponsComponent == nullptr) {
        if (auto* camera = platform::fpskit::CameraController::Main()) {
            PlayerWeaponsComponent = camera->weapons;
        }
    }
    std::vector<WeaponItem>& catalogue = WeaponManager::Instance->weapons;
    _weaponList = DisplayOrder(catalogue);
    const ArchiveData& archive = ArchiveData::GetInstance();
    const int grenades = archive.GetGrenadeNum();
    const int kits = archive.GetHealthNum();
    _ownedWeaponItemList.clear();
    for (WeaponItem* item : _weaponList) {
        if (IsListed(*item, PlayerWeaponsComponent, grenades, kits)) {
            _ownedWeaponItemList.push_back(item);
        }
    }

    GameObject* grid = _ownedWeaponContent != nullptr ? _ownedWeaponContent : &gameObject();
    // The pool is filled while empty, with one entry per catalogue item, which is enough even when
    // everything is listed.
    if (_inGameWeaponItemList.empty()) {
        for (std::size_t i = 0; i < catalogue.size(); ++i) {
            GameObject* entry = nullptr;
            try {
                entry = platform::assets::Resources::Instantiate(itemTemplate, grid);
            } catch (const std::exception& error) {
                platform::engine::Debug::LogError(error.what());
            }
            auto* item = entry != nullptr ? entry->GetComponent<WeaponChooseItemInGame>() : nullptr;
            if (item == nullptr) {
                platform::engine::Debug::LogError("the weapon chooser's entry " + itemTemplate +
                                                  " cannot be made");
                // Entries already made stay usable; if there are none, the next update tries
                // again.
                break;
            }
            entry->transform().SetLocalScale(platform::engine::Vector3::one());
            entry->transform().SetLocalPosition(platform::engine::Vector3::zero());
            entry->transform().SetLocalRotation(platform::engine::Quaternion::identity());
            _inGameWeaponItemList.push_back(item);
        }
    }
    // Entry k shows listed item k and surplus entries are hidden: with 8 entries and 3 listed
    // items, 0 to 2 are filled and 3 to 7 switched off.
    for (std::size_t k = 0; k < _inGameWeaponItemList.size(); ++k) {
        WeaponChooseItemInGame* entry = _inGameWeaponItemList[k];
        if (k < _ownedWeaponItemList.size()) {
            entry->gameObject().SetActive(true);
            entry->transform().SetParent(&grid->transform(), false);
            entry->InitInfo(*_ownedWeaponItemList[k]);
        } else {
            entry->gameObject().SetActive(false);
        }
    }
}

void WeaponChooseInGame::HideChoosePlane() {
    gameObject().SetActive(false);
    if (GameManager::Instance != nullptr) {
        GameManager::Instance->ShowWeaponChooseInGame(false);
    }
}

void WeaponChooseInGame::OnPointerDown(const GameObject* pressed) {
    if (pressed != nullptr && pressed->name() == gameObject().name()) {
        HideChoosePlane();
    }
}
