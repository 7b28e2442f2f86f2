/*
 * Routes the shooter kit's questions and events to the battle's singletons and the stored values,
 * and gives the kit its sound switch and the player's starting weapons. Enabling installs the
 * hooks and listens for volume changes; disabling undoes both, so the two must stay in step. The
 * hooks look up their targets when called instead of keeping them, so a target may appear or go
 * after installation, and a missing one gives a neutral answer. Start then sets up the weapons,
 * which needs `player` to be filled in by that time.
 */
#include "battle/BattleKitLink.h"

#include <string>

#include "ads/AdNetworksManager.h"
#include "app/AudioManager.h"
#include "battle/ChangeControlMotion.h"
#include "battle/GameController.h"
#include "battle/GameManager.h"
#include "battle/SimpleHUD.h"
#include "core/events/Callback.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "save/ArchiveData.h"
#include "save/WeaponManager.h"

#include "platform/engine/ObjectRef.h"
#include "platform/engine/Trace.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/KitAudio.h"
#include "platform/fpskit/KitHooks.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"

using platform::fpskit::KitHooks;

BattleKitLink* BattleKitLink::instance = nullptr;

namespace {
EventManager& Bus() {
    return EventDispatcher::GetInstance().GetEventManagerInstance();
}
}  // namespace

void BattleKitLink::Awake() {
    instance = this;
}

void BattleKitLink::OnDestroy() {
    // A newer link may have taken the pointer already, and its registration must survive the end
    // of this one.
    if (instance == this) {
        instance = nullptr;
    }
}

void BattleKitLink::OnEnable() {
    InstallHooks();
    Bus().AddEventListener(EventStringEnum::OnVolumeChanged,
                           Callback<>::Bind<&BattleKitLink::OnVolumeChanged>(this));
    OnVolumeChanged();
}

void BattleKitLink::OnDisable() {
    // The binding names the same method and object as in OnEnable, so that it matches the listener
    // added there.
    Bus().RemoveEventListener(EventStringEnum::OnVolumeChanged,
                              Callback<>::Bind<&BattleKitLink::OnVolumeChanged>(this));
    // Clear empties hooks that the whole kit shares, so it runs only when this link has installed
    // them.
    if (installed_) {
        KitHooks::Get().Clear();
        installed_ = false;
    }
}

void BattleKitLink::Start() {
    OnVolumeChanged();
    SetUpStartWeapons();
}

void BattleKitLink::OnVolumeChanged() {
    // While no audio manager exists, the stored setting answers instead.
    const bool on = AudioManager::instance ? AudioManager::instance->isSoundVolumeOn()
                                           : ArchiveData::GetInstance().GetSoundIsOn();
    platform::fpskit::KitAudio::SetSoundOn(on);
}

void BattleKitLink::InstallHooks() {
    KitHooks& hooks = KitHooks::Get();
    hooks.battleFailed = [] {
        return GameController::instance &&
               GameController::instance->CurState() == GameController::GameStatu::FAILD;
    };
    hooks.remainingEnemies = [] {
        return GameController::instance ? GameController::instance->GetRemainEnemy() : 0;
    };
    hooks.enemyKilled = [] {
        if (GameManager::Instance) {
            ++GameManager::Instance->killEnemyNum;
        }
    };
    hooks.headshot = [] {
        if (SimpleHUD::Instance) {
            SimpleHUD::Instance->HeadShootEvent();
        } else if (GameManager::Instance) {
            // No HUD in the scene: the count still has to be kept.
            ++GameManager::Instance->headShotNum;
        }
    };
    hooks.npcLeft = [](int faction) {
        // Faction 1 is left out here: its losses do not reach the controller as enemy deaths.
        if (faction != 1 && GameController::instance) {
            GameController::instance->OnEnemyDeath();
        }
    };
    hooks.grenadeCount = [] { return ArchiveData::GetInstance().GetGrenadeNum(); };
    hooks.setGrenadeCount = [](int count) { ArchiveData::GetInstance().SetGrenadeNum(count); };
    hooks.autoShoot = [] { return ArchiveData::GetInstance().GetAutoShootIsOn(); };
    hooks.bloodEffect = [] { return ArchiveData::GetInstance().GetBloodColor(); };
    hooks.reviveWeapon = [] { return ArchiveData::GetInstance().GetFirstWeaponIndex(); };
    hooks.playerDying = [](platform::fpskit::FPSPlayer& dying) {
        // The revive panel answers later, when the player may be gone, so the callback keeps a
        // checked reference instead of the raw one.
        platform::engine::ObjectRef<platform::fpskit::FPSPlayer> player(&dying);
        AdNetworksManager* ads = AdNetworksManager::instance;
        // Without a loaded video or a HUD to ask on there is nothing to offer, so the refusal is
        // given at once and the kit is not left waiting.
        if (ads == nullptr || !ads->_rewardedVideoLoaded) {
            dying.ReviveAnswer(false);
            return;
        }
        if (SimpleHUD::Instance == nullptr) {
            dying.ReviveAnswer(false);
            return;
        }
        SimpleHUD::Instance->ShowRevivalPlane([player](bool revive) {
            if (platform::fpskit::FPSPlayer* p = player.get()) {
                p->ReviveAnswer(revive);
            }
        });
    };
    hooks.scopeLayout = [](bool on) {
        if (ChangeControlMotion::Instance) {
            ChangeControlMotion::Instance->ChangeAllScreenRotate(on);
        }
    };
    hooks.catalogueOwned = [](std::string_view name) {
        WeaponManager* catalogue = WeaponManager::Instance;
        const WeaponItem* item = catalogue ? catalogue->FindByDisplayName(name) : nullptr;
        return item != nullptr && item->owned;
    };
    installed_ = true;
}

// For ordinary weapons this only adds: an item that is not owned leaves its slot as it was, which
// keeps picked-up weapons. The grenade follows the stored count both ways, so a count of 0 takes
// it away.
void BattleKitLink::RefreshOwnedWeapons() {
    platform::fpskit::WeaponList* weapons = player ? player->weapons : nullptr;
    if (weapons == nullptr || WeaponManager::Instance == nullptr) {
        return;
    }
    for (const WeaponItem& item : WeaponManager::Instance->weapons) {
        platform::fpskit::Weapon* slot = weapons->Slot(item.id);
        if (slot == nullptr || item.isHealth) {
            continue;
        }
        if (item.isGrenade) {
            slot->haveWeapon = ArchiveData::GetInstance().GetGrenadeNum() > 0;
        } else if (item.owned) {
            slot->haveWeapon = true;
        }
    }
    // The flags above were written straight into the slots, so the list has to count again.
    weapons->CountWeapons();
}

void BattleKitLink::SetUpStartWeapons() {
    platform::fpskit::WeaponList* weapons = player ? player->weapons : nullptr;
    if (weapons == nullptr) {
        return;
    }
    ArchiveData& archive = ArchiveData::GetInstance();
    const std::string trial = archive.GetPlayerTryWeaponName();
    if (WeaponManager::Instance) {
        WeaponManager::Instance->tryWeaponName = trial;
    }
    // The text "null" is the stored mark for "no trial weapon".
    if (trial != "null") {
        int selected = -1;
        if (WeaponManager::Instance) {
            for (const WeaponItem& item : WeaponManager::Instance->weapons) {
                if (item.displayName != trial) {
                    continue;
                }
                // If several items share the trial name, each gets its slot and the last one is
                // selected.
                if (platform::fpskit::Weapon* slot = weapons->Slot(item.id)) {
                    slot->haveWeapon = true;
                    selected = item.id;
                }
            }
        }
        // Runs after the trial slot is marked, so that the recount inside includes it.
        RefreshOwnedWeapons();
        if (selected >= 0) {
            weapons->SelectWeapon(selected);
        }
        // Resetting the stored name limits the trial to this battle.
        archive.SetPlayerTryWeaponName("null");
        platform::engine::Trace::Record("battle", "trial weapon " + trial);
        return;
    }
    RefreshOwnedWeapons();
    const int equipped = archive.GetFirstWeaponIndex();
    // With 4 equipped and held, slot 4 is selected; with 4 equipped but not held, slot 1.
    weapons->SelectWeapon(weapons->HasWeapon(equipped) ? equipped : 1);
}
