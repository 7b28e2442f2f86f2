/*
 * Runs the end-of-battle panel: enabling it sets the shared game-end flag and picks a weapon to
 * offer for trial. Child lookup can be repeated, so Awake and OnEnable both run it, and parts
 * assigned beforehand are kept. The offer is drawn from indexes into the weapon manager's list,
 * but the name stored in the archive can override the draw. A click on the double button raises an
 * event and changes no reward here.
 */
#include "battle/UIFinish.h"

#include "battle/GameOverMediator.h"
#include "core/events/Events.h"
#include "save/ArchiveData.h"
#include "save/GameConst.h"
#include "save/WeaponManager.h"
#include "util/GameUtility.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/SignalDispatcher.h"

using platform::engine::GameObject;
namespace eui = platform::engine::ui;

void UIFinish::Awake() {
    FindParts();
}

void UIFinish::FindParts() {
    if (tryWeaponPanel == nullptr) {
        tryWeaponPanel = GameUtility::FindDeepChild<GameObject>(gameObject(), "TryWeapon");
    }
    if (tryWeaponPanel != nullptr) {
        if (tryWeaponIcon == nullptr) {
            tryWeaponIcon = GameUtility::FindDeepChild<eui::Image>(*tryWeaponPanel, "Image_Weapon");
        }
        if (tryWeaponName == nullptr) {
            tryWeaponName =
                GameUtility::FindDeepChild<eui::Text>(*tryWeaponPanel, "Text_WeaponName");
        }
        if (tryWeaponGranted == nullptr) {
            tryWeaponGranted =
                GameUtility::FindDeepChild<GameObject>(*tryWeaponPanel, "Image_Granted");
        }
    }
    if (doubleBtn == nullptr) {
        doubleBtn = GameUtility::FindDeepChild<eui::Button>(gameObject(), "Button_Double");
    }
    // FindParts runs again at each enabling; without this flag one click would raise the event
    // once per added handler. It is set only when the button was found, so a later call can still
    // wire it.
    if (!wired_ && doubleBtn != nullptr) {
        wired_ = true;
        doubleBtn->onClick().Add([this] { OnClickDouble(); });
    }
}

void UIFinish::OnEnable() {
    FindParts();
    GameConst::GetInstance().isGameEnd = true;
    ChooseTrialWeapon();
}

void UIFinish::ChooseTrialWeapon() {
    _weaponItem = nullptr;
    WeaponManager* manager = WeaponManager::Instance;
    // A missing manager gives an empty list, so past the empty check the manager is known to be
    // non-null.
    const std::vector<int> candidates = manager != nullptr
                                            ? GameOverMediator::TrialCandidates(manager->weapons)
                                            : std::vector<int>{};
    if (candidates.empty()) {
        if (tryWeaponPanel != nullptr) {
            tryWeaponPanel->SetActive(false);
        }
        return;
    }
    // The draw picks a position in candidates, and the value there is the weapon's index: with {2,
    // 5, 7}, position 1 gives weapon 5.
    const int drawn = candidates[static_cast<std::size_t>(
        platform::engine::Random::Range(0, static_cast<int>(candidates.size())))];
    const std::string stored = ArchiveData::GetInstance().GetPlayerTryWeaponName();
    WeaponItem* shown = &manager->weapons[static_cast<std::size_t>(drawn)];
    bool granted = false;
    // The first candidate whose display name matches the stored one replaces the draw and turns
    // the granted mark on.
    for (int index : candidates) {
        if (manager->weapons[static_cast<std::size_t>(index)].displayName == stored) {
            shown = &manager->weapons[static_cast<std::size_t>(index)];
            granted = true;
            break;
        }
    }
    _weaponItem = shown;
    if (tryWeaponPanel != nullptr) {
        tryWeaponPanel->SetActive(true);
    }
    if (tryWeaponIcon != nullptr) {
        tryWeaponIcon->SetSprite(shown->shopGunSprite);
    }
    if (tryWeaponName != nullptr) {
        tryWeaponName->SetText(shown->displayName);
    }
    if (tryWeaponGranted != nullptr) {
        tryWeaponGranted->SetActive(granted);
    }
}

void UIFinish::OnClickDouble() {
    platform::tween::SignalDispatcher::Raise(Events::DOUBLEREWARD);
}
