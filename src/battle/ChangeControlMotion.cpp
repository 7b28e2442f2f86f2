/*
 * Connects the battle's buttons and labels to the saved archive and the kit's player. FindParts
 * fills in missing references and runs from Start, every Update and several of the actions, so
 * parts may appear after this component does. The buttons write their results to the archive or
 * the player, and Update reads the counts back each frame, so the labels need no separate
 * notification. The scope layout is a small state kept in scopeState_, switching the look pad
 * between the whole screen and the area saved in Start.
 */
#include "battle/ChangeControlMotion.h"

#include "battle/InputControl.h"
#include "config/DictManager.h"
#include "save/ArchiveData.h"
#include "ui/framework/NoticeManager.h"
#include "util/GameUtility.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/fpskit/CameraController.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"
#include "platform/touch/Joystick.h"
#include "platform/touch/TouchInput.h"
#include "platform/touch/TouchPad.h"

ChangeControlMotion* ChangeControlMotion::Instance = nullptr;

namespace {
// Registered once during static initialisation, so a process reset cannot leave Instance pointing
// at an object from before it.
const bool kResetRegistered = [] {
    platform::engine::Process::OnReset([] { ChangeControlMotion::Instance = nullptr; });
    return true;
}();
}  // namespace

std::string ChangeControlMotion::CountText(int count) {
    return count <= 0 ? "0" : std::to_string(count);
}

void ChangeControlMotion::Start() {
    Instance = this;
    FindParts();
    if (rotatePad != nullptr) {
        // Must be read while the pad still has its normal area, because
        // ChangeAllScreenRotate(false) restores exactly this rectangle.
        regionSize = rotatePad->area();
    }
    UpdateAutoUI();
}

void ChangeControlMotion::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void ChangeControlMotion::FindParts() {
    const platform::engine::GameObject& root = gameObject();
    // Each lookup runs only while its pointer is null, so references assigned beforehand are kept
    // and found ones are not searched for again.
    if (grendaText == nullptr) {
        grendaText =
            GameUtility::FindDeepChild<platform::engine::ui::Text>(root, "Text_GrenadeNum");
    }
    if (healthText == nullptr) {
        healthText = GameUtility::FindDeepChild<platform::engine::ui::Text>(root, "Text_HealthNum");
    }
    if (autoShootBtn == nullptr) {
        autoShootBtn =
            GameUtility::FindDeepChild<platform::engine::ui::CanvasGroup>(root, "Button_AutoShoot");
    }
    if (autoChoiceMark == nullptr) {
        autoChoiceMark =
            GameUtility::FindDeepChild<platform::engine::GameObject>(root, "Image_AutoChoiceMark");
    }
    if (zoom == nullptr) {
        zoom = GameUtility::FindDeepChild<platform::engine::ui::Image>(root, "Image_Zoom");
    }
    if (sniperAimPic == nullptr) {
        sniperAimPic = GameUtility::FindDeepChild<platform::engine::GameObject>(root, "SniperAim");
    }
    if (!wired_) {
        using platform::engine::ui::Button;
        auto* grenade = GameUtility::FindDeepChild<Button>(root, "Button_Grenade");
        auto* health = GameUtility::FindDeepChild<Button>(root, "Button_Health");
        auto* autoShoot = GameUtility::FindDeepChild<Button>(root, "Button_AutoShoot");
        // Handlers are added only when all three buttons exist, and then once; a second set would
        // make one click flip auto-shoot twice and leave it unchanged.
        if (grenade != nullptr && health != nullptr && autoShoot != nullptr) {
            wired_ = true;
            grenade->onClick().Add([this] { selectGrende(); });
            health->onClick().Add([this] { AddHealth(); });
            autoShoot->onClick().Add([this] { ChangeAutoShoot(); });
        }
    }
    if (rotatePad == nullptr) {
        rotatePad = platform::touch::TouchInput::FindTouchPad(InputControl::kRotatePad);
    }
    if (moveControl == nullptr) {
        moveControl = platform::touch::TouchInput::FindJoystick(InputControl::kMoveJoystick);
    }
    if (player == nullptr) {
        if (auto* camera = platform::fpskit::CameraController::Main()) {
            player = camera->player;
        }
    }
    // InputControl sits on the player's object, so this must follow the player lookup above.
    if (input == nullptr && player != nullptr) {
        input = player->GetComponent<InputControl>();
    }
}

void ChangeControlMotion::Update() {
    FindParts();
    if (zoom != nullptr) {
        zoom->SetSprite(zoomSps[player != nullptr && player->zoomed ? 1 : 0]);
    }
    const ArchiveData& archive = ArchiveData::GetInstance();
    if (grendaText != nullptr) {
        grendaText->SetText(CountText(archive.GetGrenadeNum()));
    }
    if (healthText != nullptr) {
        healthText->SetText(CountText(archive.GetHealthNum()));
    }
}

void ChangeControlMotion::selectGrende() {
    FindParts();
    platform::fpskit::WeaponList* weapons = player != nullptr ? player->weapons : nullptr;
    if (weapons != nullptr) {
        if (platform::fpskit::Weapon* current = weapons->current();
            current != nullptr && current->name() == kGrenadeWeaponName) {
            return;  // a grenade is already in hand
        }
        weapons->pullGrenadeState = 0;
    }
    if (input != nullptr) {
        // The hold is cleared first whatever the stock, so with no grenades left an earlier hold
        // does not stay on.
        input->SetGrenadeHold(false);
        if (ArchiveData::GetInstance().GetGrenadeNum() > 0) {
            input->SetGrenadeHold(true);
        }
    }
}

void ChangeControlMotion::AddHealth() {
    FindParts();
    ArchiveData& archive = ArchiveData::GetInstance();
    const int kits = archive.GetHealthNum();
    if (kits <= 0 || player == nullptr) {
        return;
    }
    // A kit is spent only when there is health to restore: at full health the count stays and a
    // prompt appears, while a wounded player with 3 kits is left with 2.
    if (player->hitPoints < player->maximumHitPoints) {
        player->HealPlayer(static_cast<float>(healthToAdd));
        archive.SetHealthNum(kits - 1);
    } else {
        NoticeManager::ShowPrompt(DictManager::GetLanguage(kHealthNoticeKey), 1);
    }
}

void ChangeControlMotion::ChangeAutoShoot() {
    ArchiveData& archive = ArchiveData::GetInstance();
    archive.SetAutoShootIsOn(!archive.GetAutoShootIsOn());
    UpdateAutoUI();
}

void ChangeControlMotion::UpdateAutoUI() {
    const bool on = ArchiveData::GetInstance().GetAutoShootIsOn();
    if (autoShootBtn != nullptr) {
        // Dimmed rather than hidden when off, so the player can still see it to turn it on again.
        autoShootBtn->SetAlpha(on ? 1.0f : 0.7f);
    }
    if (autoChoiceMark != nullptr) {
        autoChoiceMark->SetActive(on);
    }
}

void ChangeControlMotion::ChangeAllScreenRotate(bool on) {
    if (!on) {
        // Every frame, not only when the layout changes: a weapon switched away from while
        // zoomed would otherwise keep its aim assist off.
        SetCurrentAimAssist(true);
    }
    // scopeState_ starts at -1, which matches neither 0 nor 1, so the first call applies its
    // layout whichever way it goes.
    if (scopeState_ == (on ? 1 : 0)) {
        return;
    }
    scopeState_ = on ? 1 : 0;
    FindParts();
    if (rotatePad != nullptr) {
        rotatePad->SetArea(
            on ? platform::touch::TouchRect{0.0f, 0.0f,
                                            static_cast<float>(platform::engine::Screen::width()),
                                            static_cast<float>(platform::engine::Screen::height())}
               : regionSize);
    }
    if (moveControl != nullptr) {
        // The widened pad covers the stick's area too, so the stick is hidden for as long as the
        // scope is up.
        moveControl->gameObject().SetActive(!on);
    }
    if (sniperAimPic != nullptr) {
        sniperAimPic->SetActive(on);
    }
    // When the scope opens this turns aim assist off for the weapon in hand; when it closes it
    // repeats the call made at the top.
    SetCurrentAimAssist(!on);
}

void ChangeControlMotion::SetCurrentAimAssist(bool on) {
    if (player == nullptr) {
        FindParts();
    }
    if (player != nullptr && player->weapons != nullptr) {
        if (platform::fpskit::Weapon* current = player->weapons->current()) {
            current->aimAssist = on;
        }
    }
}
