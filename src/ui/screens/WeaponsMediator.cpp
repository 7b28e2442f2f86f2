/*
 * Lists the weapons and packs, shows a model of the chosen one, and lets the player buy or equip
 * it. Each list entry carries its position and display name as text; a click parses that, moves
 * the selection, loads or reuses the model and picks the screen's page. Buying and equipping act
 * on the name of the last click and then redraw the list. Drawing an equipped entry moves
 * selectIndex and lastSelectIndex to it, so FillList has to restore them when the selection should
 * stay. Models load asynchronously and are kept in gunObjs by display name.
 */
#include "ui/screens/WeaponsMediator.h"

#include <stdexcept>
#include <string>

#include "app/Global.h"
#include "battle/GameManager.h"
#include "config/DictManager.h"
#include "save/ArchiveData.h"
#include "save/WeaponManager.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/NoticeManager.h"
#include "ui/framework/UINames.h"
#include "ui/generated/Common/UI_AdIcon.h"
#include "ui/generated/Common/UI_Btn_Back.h"
#include "ui/generated/Common/UI_Gold.h"
#include "ui/generated/Common/UI_TOP.h"
#include "ui/generated/Weapons/UI_Btn_Weapons.h"
#include "ui/generated/Weapons/UI_Weapons.h"
#include "ui/screens/AdsPromotionMeditor.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/EventContext.h"
#include "platform/uikit/Graph.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/List.h"
#include "platform/uikit/Text.h"

using platform::engine::GameObject;
using platform::uikit::EventListener;

namespace {

// Compared with the item's display name in ShowLoadedModel; a differing name would get the general
// position instead.
constexpr const char* kMedicalPackage = "Medical Package";
constexpr platform::engine::Vector3 kMedicalPackagePosition{-13.37f, 24.7f, 292.3f};
constexpr platform::engine::Vector3 kModelPosition{43.2f, 14.7f, 292.3f};

// An entry's data: its list position, ";" and the display name.
std::string EntryData(int position, const std::string& displayName) {
    // Position 2 and "Medical Package" give "2;Medical Package", which ParseEntryData takes apart
    // again.
    return std::to_string(position) + ";" + displayName;
}

// Splits at the first semicolon, so a name may contain further ones. The outputs are written only
// on success; on false the caller's values are untouched.
bool ParseEntryData(const std::string& data, int& position, std::string& displayName) {
    const std::size_t split = data.find(';');
    if (split == std::string::npos || split == 0) {
        return false;
    }
    int value = 0;
    for (std::size_t i = 0; i < split; ++i) {
        // Rejects signs and other non-digits. The limit is tested before multiplying, so the
        // largest result is 100000 * 10 + 9 = 1000009, well within an int.
        if (data[i] < '0' || data[i] > '9' || value > 100000) {
            return false;
        }
        value = value * 10 + (data[i] - '0');
    }
    position = value;
    displayName = data.substr(split + 1);
    return true;
}

}  // namespace

Weapons::UI_Weapons& WeaponsMediator::view() {
    if (_view == nullptr) {
        _view = dynamic_cast<Weapons::UI_Weapons*>(__view);
        if (_view == nullptr) {
            throw std::logic_error("the weapons screen's root is not the Weapons component");
        }
    }
    return *_view;
}

// Unlike view(), this casts on each call and keeps nothing.
Common::UI_TOP& WeaponsMediator::topView() {
    auto* top = dynamic_cast<Common::UI_TOP*>(view().m_Top);
    if (top == nullptr) {
        throw std::logic_error("the weapons screen's top bar is not the common TOP component");
    }
    return *top;
}

FGUIMediator::Animations WeaponsMediator::GetShowAnimation() {
    return {view().m_t0};
}

// A pack counts by the number left, a weapon by its owned flag. A pack used up is therefore out of
// stock again, although buying it once set that flag.
bool WeaponsMediator::IsInStock(const WeaponItem& item) {
    const ArchiveData& archive = ArchiveData::GetInstance();
    if (item.isGrenade) {
        return archive.GetGrenadeNum() > 0;
    }
    if (item.isHealth) {
        return archive.GetHealthNum() > 0;
    }
    return item.owned;
}

// The stored value is compared with the item's id, not with its place in the list or the
// catalogue.
bool WeaponsMediator::IsEquipped(const WeaponItem& item) {
    return item.id == ArchiveData::GetInstance().GetFirstWeaponIndex();
}

// Returns a pointer into the catalogue itself, so a purchase can change the item through it. The
// result is null for an unknown name or when there is no catalogue.
WeaponItem* WeaponsMediator::FindItem(const std::string& displayName) const {
    if (weapons == nullptr) {
        return nullptr;
    }
    for (WeaponItem& item : *weapons) {
        if (item.displayName == displayName) {
            return &item;
        }
    }
    return nullptr;
}

// A const method cannot call view(), so it reads _view directly and relies on view() having run
// before, as it does in OnInit. A child of another type gives null.
Weapons::UI_Btn_Weapons* WeaponsMediator::Entry(int position) const {
    return dynamic_cast<Weapons::UI_Btn_Weapons*>(_view->m_Weapons->GetChildAt(position));
}

// [SECTION] Creation, show and hide

void WeaponsMediator::OnInit() {
    // Without a catalogue the screen still opens: FillList then draws no entries and FindItem
    // finds nothing.
    if (WeaponManager::Instance != nullptr) {
        weapons = &WeaponManager::Instance->weapons;
    } else {
        platform::engine::Debug::LogError("the weapons screen has no weapon catalogue to show");
    }
    wrapper = view().m_Weapons1;
    AdsPromotionMeditor::AttachTo(topView().m_Btn_Adicon);
    auto effect = platform::assets::AssetStore::InstantiateAsync(kEffectAddress, &gameObject());
    // The load may finish after the screen is gone, so the callback holds a reference it can test
    // instead of a bare this.
    platform::engine::ObjectRef<WeaponsMediator> self(this);
    effect.OnCompleted([self](const platform::assets::AsyncOperationHandle& handle) {
        WeaponsMediator* screen = self.get();
        if (screen != nullptr && handle.Instance() != nullptr) {
            screen->view().m_effect->SetNativeObject(handle.Instance());
        }
    });
}

void WeaponsMediator::OnShow() {
    backKey_.Arm();
    // FillList already puts selectIndex on the equipped entry, and OnClickWeapon ignores a click
    // on the selected one. This flag lets the opening click through.
    firstShow = true;
    // Position 0 is what remains selected if no entry in the list turns out to be equipped.
    selectIndex = lastSelectIndex = 0;
    view().m_Btn_L_Buy->onClick().Set(
        EventListener::Callback0::Bind<&WeaponsMediator::OnClickBuyWithCoin>(this));
    view().m_Btn_L->onClick().Set(
        EventListener::Callback0::Bind<&WeaponsMediator::OnClickEquip>(this));
    topView().m_Btn_Back->onClick().Set(
        EventListener::Callback0::Bind<&WeaponsMediator::OnClickBack>(this));

    topView().m_Top_Text->SetText("WEAPONS");
    ShowCoins();
    FillList(false);

    // The screen opens on the equipped weapon.
    if (Weapons::UI_Btn_Weapons* entry = Entry(selectIndex)) {
        view().m_Weapons->ScrollToView(selectIndex);
        // Uses the same path as a player's click, which fills in the name, the model and the
        // screen's page.
        entry->FireClick();
    }
}

void WeaponsMediator::OnHide() {
    // Dropped so that the backType of this opening does not carry over to the next.
    _data.reset();
}

void WeaponsMediator::ShowCoins() {
    if (auto* gold = dynamic_cast<Common::UI_Gold*>(view().m_Gold)) {
        gold->m_Number_Text->SetText(std::to_string(ArchiveData::GetInstance().GetPlayerMoney()));
    }
}

// [SECTION] The list

void WeaponsMediator::FillList(bool keepSelection) {
    // Redraws the whole list from the catalogue. With keepSelection false, the selection follows
    // the equipped weapon; with true, it stays where it was.
    platform::uikit::List& list = *view().m_Weapons;
    list.RemoveChildrenToPool();
    // The list has one entry fewer than the catalogue, so 8 items give positions 0 to 6;
    // CatalogueIndexOf translates a position into a catalogue index.
    const int count =
        weapons == nullptr || weapons->empty() ? 0 : static_cast<int>(weapons->size()) - 1;
    // Saved before drawing, because DrawEntry may overwrite selectIndex.
    const int selected = selectIndex;
    for (int position = 0; position < count; ++position) {
        auto* entry = dynamic_cast<Weapons::UI_Btn_Weapons*>(list.AddItemFromPool());
        if (entry == nullptr) {
            throw std::logic_error("a weapons list entry is not the Btn_Weapons component");
        }
        DrawEntry(position, *entry);
    }
    // The flag holds for a single redraw; left set, it would keep later ones from playing the
    // entry animations.
    if (beClickEquip) {
        beClickEquip = false;
    }
    if (keepSelection) {
        // The entry on screen stays the selected one (drawing moved the indexes to the
        // equipped weapon, which is another entry after buying one).
        selectIndex = lastSelectIndex = selected;
    }
    // A second pass, since the final selection is known only when all entries are drawn and the
    // saved one has been restored.
    for (int position = 0; position < count; ++position) {
        Entry(position)->SetSelected(position == selectIndex);
    }
}

void WeaponsMediator::DrawEntry(int position, Weapons::UI_Btn_Weapons& entry) {
    const WeaponItem& item = (*weapons)[static_cast<std::size_t>(CatalogueIndexOf(position))];
    entry.onClick().Set(EventListener::Callback::Bind<&WeaponsMediator::OnClickWeapon>(this));
    // Skipped in the redraw after equipping, so the entries do not all animate again.
    if (!beClickEquip) {
        entry.m_t0->Play();
    }
    entry.m_Weapons->SetAddressMode(true);
    entry.m_Weapons->SetUrl(item.shopGunSprite);
    entry.m_title_up->SetText(item.displayName);
    entry.m_title_down->SetText(item.displayName);
    entry.SetData(EntryData(position, item.displayName));
    // Stock is tested first: an equipped item that is out of stock shows as not owned and does not
    // take the selection.
    if (!IsInStock(item)) {
        entry.m_c1->SetSelectedIndex(kEntryNotOwned);
    } else if (IsEquipped(item)) {
        entry.m_c1->SetSelectedIndex(kEntryEquipped);
        selectIndex = lastSelectIndex = position;
    } else {
        entry.m_c1->SetSelectedIndex(kEntryInStock);
    }
}

void WeaponsMediator::OnClickWeapon(platform::uikit::EventContext& context) {
    const std::string* data =
        context.sender != nullptr ? context.sender->DataAs<std::string>() : nullptr;
    int position = 0;
    std::string name;
    if (data == nullptr || !ParseEntryData(*data, position, name)) {
        return;
    }
    // Stored before the early return below, so buying and equipping use this name even when the
    // click changes nothing else.
    currentSelectGunDisplayname = name;
    // A repeated click on the selected entry would only replay its animation and show the same
    // model again.
    if (position == selectIndex && !firstShow) {
        return;
    }
    if (Weapons::UI_Btn_Weapons* entry = Entry(position)) {
        entry->m_t0->Play();
    }
    selectIndex = position;
    firstShow = false;
    // On the opening click both indexes are equal, so there is no previous entry to animate back.
    if (position != lastSelectIndex) {
        if (Weapons::UI_Btn_Weapons* previous = Entry(lastSelectIndex)) {
            previous->m_t0->PlayReverse();
        }
        lastSelectIndex = position;
    }
    view().m_Name_Text->SetText(name);
    ShowModel(name);
    // If the catalogue lacks the name, the name and model still change but the page stays as it
    // was.
    if (const WeaponItem* item = FindItem(name)) {
        SetScreenState(*item);
    }
}

void WeaponsMediator::SetScreenState(const WeaponItem& item) {
    platform::uikit::Controller& page = *view().m_c1;
    if (!IsInStock(item)) {
        page.SetSelectedIndex(kScreenNotOwned);
        // The price is written only here, so a caller changing the page by hand does not update
        // it.
        view().m_Btn_L_Buy->SetTitle(std::to_string(item.price));
    } else if (item.isGrenade || item.isHealth || IsEquipped(item)) {
        page.SetSelectedIndex(kScreenEquipped);
    } else {
        page.SetSelectedIndex(kScreenOwned);
    }
}

// [SECTION] The model

void WeaponsMediator::ShowModel(const std::string& displayName) {
    const auto cached = gunObjs.find(displayName);
    // The cached reference is tested too: if its model has been destroyed, the entry is still in
    // the map but the model has to be loaded again.
    if (cached != gunObjs.end() && cached->second) {
        ShowLoadedModel(displayName, *cached->second);
        return;
    }
    // The address is built from the display name, so the asset must be named exactly like the
    // item.
    const std::string address = Global::GunPath + displayName + kModelSuffix;
    auto load = platform::assets::AssetStore::InstantiateAsync(address, &gameObject());
    platform::engine::ObjectRef<WeaponsMediator> self(this);
    // A late model is still cached and shown, even if another entry was chosen meanwhile.
    load.OnCompleted([self, displayName](const platform::assets::AsyncOperationHandle& handle) {
        WeaponsMediator* screen = self.get();
        GameObject* model = handle.Instance();
        if (screen == nullptr || model == nullptr) {
            return;
        }
        auto& slot = screen->gunObjs[displayName];
        // Happens when an entry is chosen again before its first load has finished: the first
        // result fills the slot, and the second finds it taken and is discarded.
        if (slot && slot.get() != model) {
            // A second load of a model already cached: the cached one serves.
            model->SetActive(false);
            platform::engine::Object::Destroy(model);
            model = slot.get();
        }
        slot = model;
        screen->ShowLoadedModel(displayName, *model);
    });
}

// Keeps one model visible at a time. The previous one is only deactivated, so it can come back
// from gunObjs without a load; the comparison keeps a model shown twice from hiding itself.
void WeaponsMediator::ShowLoadedModel(const std::string& displayName, GameObject& model) {
    model.SetActive(true);
    if (shownModel_ && shownModel_.get() != &model) {
        shownModel_->SetActive(false);
    }
    shownModel_ = &model;
    wrapper->SetNativeObject(&model);
    // Set after the wrapper has taken the model, since a local position is relative to the parent
    // it has at that moment.
    model.transform().SetLocalPosition(displayName == kMedicalPackage ? kMedicalPackagePosition
                                                                      : kModelPosition);
}

// [SECTION] Buying, equipping, leaving

void WeaponsMediator::OnClickBuyWithCoin() {
    WeaponItem* item = FindItem(currentSelectGunDisplayname);
    // An owned weapon cannot be bought twice, whereas packs can be restocked.
    if (item == nullptr || (item->owned && !item->isGrenade && !item->isHealth)) {
        return;
    }
    ArchiveData& archive = ArchiveData::GetInstance();
    // Refused before anything changes; a balance equal to the price is enough.
    if (archive.GetPlayerMoney() < item->price) {
        NoticeManager::ShowPrompt(DictManager::GetLanguage("m_notEnoughMoney"), 1.0f);
        return;
    }
    if (item->isGrenade) {
        // The same field gives the pack size for grenades here and for health packs below.
        archive.SetGrenadeNum(archive.GetGrenadeNum() + item->grenadeBeSoldNum_Money);
    }
    archive.UseMoney(item->price);
    if (item->isHealth) {
        archive.SetHealthNum(archive.GetHealthNum() + item->grenadeBeSoldNum_Money);
    }
    item->owned = true;
    if (WeaponManager::Instance != nullptr) {
        WeaponManager::Instance->Save2File(true);
    }
    // The coin box would otherwise go on showing the balance from before the purchase.
    ShowCoins();
    // Buying does not equip, so the selection stays on the bought item while its entry gets its
    // new state.
    FillList(true);
    // FillList touches only the list, so the page with its buy button needs this update of its
    // own.
    SetScreenState(*item);
}

void WeaponsMediator::OnClickEquip() {
    const WeaponItem* item = FindItem(currentSelectGunDisplayname);
    if (item == nullptr) {
        return;
    }
    // Only the equipped weapon's id is stored; the catalogue is not saved.
    ArchiveData::GetInstance().SetFirstWeaponIndex(item->id);
    // Set before FillList, which reads it while drawing and then clears it.
    beClickEquip = true;
    view().m_c1->SetSelectedIndex(kScreenEquipped);
    // Here the selection may follow the equipped weapon, because that is the one just chosen.
    FillList(false);
}

void WeaponsMediator::OnClickBack() {
    // Read before HideSelf, because OnHide drops _data.
    const bool fromHall = _data != nullptr && _data->backType == 1;
    // The model is hidden and detached but stays in gunObjs, ready for the next time its entry is
    // chosen.
    if (shownModel_) {
        shownModel_->SetActive(false);
    }
    shownModel_ = nullptr;
    wrapper->SetNativeObject(nullptr);
    HideSelf();
    if (fromHall) {
        GUIManager::Call(UINames::HALL_UI, true);
    }
    // Opened from a battle, the battle was frozen while the screen was up.
    if (GameManager::Instance != nullptr) {
        platform::engine::Time::SetTimeScale(1.0f);
    }
}

void WeaponsMediator::Update() {
    // The back key takes the same route as the back button, so the model is released and the time
    // scale restored in both cases.
    if (backKey_.Pressed()) {
        OnClickBack();
    }
}
