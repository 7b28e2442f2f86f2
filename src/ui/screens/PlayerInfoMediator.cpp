/*
 * Shows the player's name, head icon, kill figures and weapons, and lets the name and icon be
 * changed. The icon choice runs on two ids: selectId follows each tap in the icon list, while
 * currentId moves only when the choice is confirmed and is what the large picture shows. OnShow
 * loads both from ArchiveData before anything draws from them, then fills the counter, the figures
 * and both lists. A name edit goes to the backend when the input loses focus, and the stored name
 * decides whether it counts as changed.
 */
#include "ui/screens/PlayerInfoMediator.h"

#include <stdexcept>
#include <string>

#include "app/Global.h"
#include "config/DictManager.h"
#include "config/HeadIconInfo.h"
#include "online/BackendManager.h"
#include "save/ArchiveData.h"
#include "save/WeaponManager.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"
#include "ui/generated/Common/UI_AdIcon.h"
#include "ui/generated/Common/UI_Btn_Back.h"
#include "ui/generated/Common/UI_TOP.h"
#include "ui/generated/Profile/UI_Btn_Head.h"
#include "ui/generated/Profile/UI_Btn_Headicon.h"
#include "ui/generated/Profile/UI_Name.h"
#include "ui/generated/Profile/UI_Profile.h"
#include "ui/generated/Profile/UI_ProfileInfo.h"
#include "ui/generated/Profile/UI_ProfileInfoGun.h"
#include "ui/screens/AdsPromotionMeditor.h"
#include "ui/screens/ScreenFit.h"

#include "platform/engine/Debug.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/List.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/TextInput.h"

using platform::uikit::EventListener;

namespace {

Common::UI_TOP* TopOf(Profile::UI_Profile& view) {
    // Gives null where view() would throw; the callers then leave out the top bar's title, back
    // and ad buttons, and the rest of the screen is still set up.
    return dynamic_cast<Common::UI_TOP*>(view.m_Top);
}

std::string HeadPicture(int id) {
    const auto icon = DictManager::Get<config::headicon::HeadIconInfo>(id);
    return icon != nullptr ? Global::IconPath + icon->headIcon : std::string();
}

}  // namespace

Profile::UI_Profile& PlayerInfoMediator::view() {
    if (_view == nullptr) {
        _view = dynamic_cast<Profile::UI_Profile*>(__view);
        if (_view == nullptr) {
            throw std::logic_error("the profile screen's root is not the Profile component");
        }
    }
    return *_view;
}

Profile::UI_ProfileInfo& PlayerInfoMediator::info() {
    return *view().m_profileInfo;
}

FGUIMediator::Animations PlayerInfoMediator::GetShowAnimation() {
    return {view().m_t0};
}

// [SECTION] Init and show

void PlayerInfoMediator::OnInit() {
    if (Common::UI_TOP* top = TopOf(view())) {
        AdsPromotionMeditor::AttachTo(top->m_Btn_Adicon);
    }
}

void PlayerInfoMediator::OnShow() {
    backKey_.Arm();
    ScreenFit::Apply(*view().m_profileInfo);
    ScreenFit::Apply(*view().m_profileGun);
    if (Common::UI_TOP* top = TopOf(view())) {
        top->m_Top_Text->SetText("PROFILE");
        top->m_Btn_Back->onClick().Set(
            EventListener::Callback0::Bind<&PlayerInfoMediator::OnClickBack>(this));
    }
    // Page 0 is the profile itself and page 1 the icon chooser, so a chooser left open last time
    // is closed again.
    info().m_c1->SetSelectedIndex(0);
    info().m_Btn_Head->onClick().Set(
        EventListener::Callback0::Bind<&PlayerInfoMediator::OnClickHead>(this));
    info().m_Btn_H->onClick().Set(
        EventListener::Callback0::Bind<&PlayerInfoMediator::OnClickConfirmHead>(this));
    platform::uikit::TextInput& name = *info().m_Name->m_Name;
    name.onChanged().Set(EventListener::Callback0::Bind<&PlayerInfoMediator::OnNameChanged>(this));
    name.onFocusOut().Set(
        EventListener::Callback0::Bind<&PlayerInfoMediator::OnNameFocusOut>(this));

    // Resetting both ids drops a pick that was tapped but not confirmed during the last show.
    currentId = selectId = ArchiveData::GetInstance().GetPlayCurrentHeadIcon();
    ShowHead();
    name.SetText(ArchiveData::GetInstance().GetSelfName());
    // Called by hand so that the counter matches the name just set.
    OnNameChanged();
    ShowStats();
    FillHeadIcons();
    FillWeapons();
}

void PlayerInfoMediator::ShowHead() {
    platform::uikit::ImageLoader& head = *info().m_Btn_Head->m_Head;
    head.SetAddressMode(true);
    head.SetUrl(HeadPicture(currentId));
}

void PlayerInfoMediator::ShowStats() {
    ArchiveData& archive = ArchiveData::GetInstance();
    const BackendManager* backend = BackendManager::instance;
    std::string place = "---";
    // The dashes stay when there is no backend, no rank entry, or a rank of 0 or less.
    if (backend != nullptr && backend->_selfHeadShotRankInfo &&
        backend->_selfHeadShotRankInfo->_rank > 0) {
        place = std::to_string(backend->_selfHeadShotRankInfo->_rank);
    }
    info().m_Number_Text1->SetText(place);
    info().m_Number_Text2->SetText(std::to_string(archive.GetKillNum()));
    info().m_Number_Text3->SetText(std::to_string(archive.GetHeadshotNum()));
}

// [SECTION] Name

void PlayerInfoMediator::OnNameChanged() {
    const platform::uikit::TextInput& name = *info().m_Name->m_Name;
    info().m_Name->m_Number_Text->SetText(std::to_string(name.length()) + "/" +
                                          std::to_string(name.maxLength()));
}

void PlayerInfoMediator::OnNameFocusOut() {
    const platform::uikit::TextInput& input = *info().m_Name->m_Name;
    const std::string text = input.text();
    if (text == ArchiveData::GetInstance().GetSelfName()) {
        return;
    }
    const int length = input.length();
    BackendManager* backend = BackendManager::instance;
    // The length is the input's own count, the one shown in the counter. A name that is too short
    // or too long is not sent; it stays in the input until the next show puts the stored name
    // back.
    if (length < kMinNameLength || length > input.maxLength() || backend == nullptr) {
        return;
    }
    // Offline the name stays in the input only: it could not reach the boards anyway.
    if (backend->IsLoginedBackend()) {
        backend->UpdateDisplayName(text, false);
    }
}

// [SECTION] Head icons

void PlayerInfoMediator::OnClickHead() {
    info().m_c1->SetSelectedIndex(1);
}

void PlayerInfoMediator::FillHeadIcons() {
    platform::uikit::List& list = *info().m_Btn_Headicon;
    // The list is rebuilt on each tap, so the old items go back to the pool first or the icons
    // would pile up.
    list.RemoveChildrenToPool();
    const auto icons = DictManager::GetList<config::headicon::HeadIconInfo>();
    const int count = icons != nullptr ? icons->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const auto row = icons->ReadAt(i);
        auto* item = dynamic_cast<Profile::UI_Btn_Headicon*>(list.AddItemFromPool());
        if (item == nullptr) {
            platform::engine::Debug::LogError(
                "PlayerInfoMediator: the head-icon list does not make Btn_Headicon items");
            return;
        }
        item->m_Head->SetAddressMode(true);
        item->m_Head->SetUrl(Global::IconPath + row->headIcon);
        // The mark follows selectId, not currentId, so it shows the pick before it is confirmed.
        item->m_c1->SetSelectedIndex(row->id == selectId ? 1 : 0);
        item->SetData(row->id);
        const int id = row->id;
        item->onClick().Set([this, id] { OnClickHeadIcon(id); });
    }
}

void PlayerInfoMediator::OnClickHeadIcon(int id) {
    // Neither the archive nor the large picture changes here; rebuilding the list only moves the
    // mark.
    selectId = id;
    FillHeadIcons();
}

void PlayerInfoMediator::OnClickConfirmHead() {
    info().m_c1->SetSelectedIndex(0);
    // With 3 current and 5 picked, 5 is saved and becomes current; confirming 3 again writes
    // nothing. currentId has to change before ShowHead, which draws from it.
    if (selectId != currentId) {
        ArchiveData::GetInstance().SetSelfHeadSpriteIndex(selectId);
        currentId = selectId;
    }
    ShowHead();
}

// [SECTION] Weapons

void PlayerInfoMediator::FillWeapons() {
    platform::uikit::List& list = *view().m_profileGun->m_Weapons;
    list.RemoveChildrenToPool();
    const WeaponManager* manager = WeaponManager::Instance;
    if (manager == nullptr) {
        return;
    }
    const ArchiveData& archive = ArchiveData::GetInstance();
    for (const WeaponItem& weapon : manager->weapons) {
        auto* item = dynamic_cast<platform::uikit::Button*>(list.AddItemFromPool());
        if (item == nullptr) {
            platform::engine::Debug::LogError(
                "PlayerInfoMediator: the weapon list does not make button items");
            return;
        }
        item->SetIcon(weapon.shopGunSprite);
        item->SetTitle(weapon.displayName);
        // Grenades and health are judged by the number in stock, not by the owned flag, so a stock
        // of 0 shows page 1 even if the flag is set.
        bool owned = weapon.owned;
        if (weapon.isGrenade) {
            owned = archive.GetGrenadeNum() > 0;
        } else if (weapon.isHealth) {
            owned = archive.GetHealthNum() > 0;
        }
        // An item without a "c1" controller is still listed, just without the owned mark.
        if (platform::uikit::Controller* page = item->GetController("c1")) {
            page->SetSelectedIndex(owned ? 0 : 1);
        }
    }
}

// [SECTION] Back

void PlayerInfoMediator::OnClickBack() {
    HideSelf();
    GUIManager::Call(UINames::HALL_UI, true);
}

void PlayerInfoMediator::Update() {
    // Does the same as the back button; the key is armed in OnShow.
    if (backKey_.Pressed()) {
        OnClickBack();
    }
}
