/*
 * Shows one item of the weapon catalogue at a time and sells it for coins. The lifecycle methods
 * look up the controls and borrow the catalogue from WeaponManager, and both steps can be repeated
 * because either may not be ready at first. UpdateItemDisplay turns currentIndex into _currentItem
 * and draws it; browsing changes the index and redraws, while buying works on _currentItem. A
 * purchase changes the coins and pack counts in ArchiveData and the owned flag in the catalogue
 * itself, saves, redraws and then lets a running battle pick up the weapon.
 */
#include "ui/screens/ShopPlane.h"

#include "app/LoadingOnces.h"
#include "battle/BattleKitLink.h"
#include "battle/GameController.h"
#include "save/ArchiveData.h"
#include "save/GameConst.h"
#include "save/WeaponManager.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIWindowController.h"
#include "util/GameUtility.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/fpskit/CameraController.h"

using platform::engine::GameObject;
namespace eui = platform::engine::ui;

namespace {

// English also serves as the language while no LoadingOnces instance exists.
GameLanguage CurrentLanguage() {
    return LoadingOnces::Instance != nullptr ? LoadingOnces::Instance->currentGameLanguage
                                             : GameLanguage::English;
}

// A null object is one that FindControls has not found, so callers need no check of their own. An
// object already in the wanted state is left alone.
void SetActive(GameObject* object, bool active) {
    if (object != nullptr && object->activeSelf() != active) {
        object->SetActive(active);
    }
}

// Text for a control not found yet is dropped; a later UpdateItemDisplay writes it once the
// control exists.
void SetText(eui::Text* text, std::string value) {
    if (text != nullptr) {
        text->SetText(std::move(value));
    }
}

eui::Text* FirstTextBelow(GameObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    for (eui::Text* text : object->GetComponentsInChildren<eui::Text>(true)) {
        // Skips a text sitting on the object itself, so only one on a descendant counts.
        if (&text->gameObject() != object) {
            return text;
        }
    }
    return nullptr;
}

}  // namespace

// [SECTION] Lifecycle

void ShopPlane::Awake() {
    FindControls();
}

void ShopPlane::OnEnable() {
    FindControls();
    if (_shopToggle != nullptr) {
        // Applies the toggle's present state by hand, because the listener reports changes and not
        // the state the toggle starts in.
        ShopToggleOn(_shopToggle->isOn());
    }
    // Opened in a frozen battle, the panel shows its item before any frame has run.
    TakeCatalogue();
    if (_weaponItemsList != nullptr) {
        UpdateItemDisplay();
    }
}

// Repeats the steps of OnEnable, giving controls and a catalogue that were not there then a second
// chance.
void ShopPlane::Start() {
    FindControls();
    TakeCatalogue();
    if (_shopToggle != nullptr) {
        ShopToggleOn(_shopToggle->isOn());
    }
    UpdateItemDisplay();
}

void ShopPlane::OnWindowEnter() {
    // Counts and ownership may have changed elsewhere while the window was away.
    FindControls();
    if (_weaponItemsList != nullptr) {
        UpdateItemDisplay();
    }
}

// Looks up only slots that are still null. Repeated calls therefore cost little once all is found,
// and a control assigned from outside is kept.
void ShopPlane::FindControls() {
    const auto button = [this](eui::Button*& slot, const char* name) {
        if (slot == nullptr) {
            slot = GameUtility::FindDeepChild<eui::Button>(gameObject(), name);
        }
    };
    const auto text = [this](eui::Text*& slot, const char* name) {
        if (slot == nullptr) {
            slot = GameUtility::FindDeepChild<eui::Text>(gameObject(), name);
        }
    };
    button(_backBtn, "Button_Back");
    button(_buyBtn, "Button_Buy");
    button(_nextBtn, "Button_Next");
    button(_upBtn, "Button_Up");
    text(_gunNameText, "Text_GunName");
    text(_priceText, "Text_Price");
    text(_weaponDesText, "Text_WeaponDes");
    text(_costCoinAddNumText, "Text_CostCoinAddNum");
    if (_grenadeImage == nullptr) {
        _grenadeImage = GameUtility::FindDeepChild<GameObject>(gameObject(), "Image_Grenade");
    }
    // Depends on the image lookup just above; while the image is missing, FirstTextBelow returns
    // null and the next call tries again.
    if (_grenadeNumText == nullptr) {
        _grenadeNumText = FirstTextBelow(_grenadeImage);
    }
    if (_healthImage == nullptr) {
        _healthImage = GameUtility::FindDeepChild<GameObject>(gameObject(), "Image_Health");
    }
    if (_healthNumText == nullptr) {
        _healthNumText = FirstTextBelow(_healthImage);
    }
    if (_weaponShopContent == nullptr) {
        _weaponShopContent =
            GameUtility::FindDeepChild<GameObject>(gameObject(), "WeaponShopContent");
    }
    if (_shopToggle == nullptr) {
        _shopToggle = GameUtility::FindDeepChild<eui::Toggle>(gameObject(), "ShopToggle1");
    }
    // A list that already has entries is left as it is. Otherwise all children are taken here, and
    // UpdateItemDisplay picks among them by name.
    if (_3dWeaponList.empty()) {
        if (auto* previews = GameUtility::FindDeepChild(gameObject(), "WeaponPreviews")) {
            for (int i = 0; i < previews->childCount(); ++i) {
                _3dWeaponList.push_back(&previews->GetChild(i).gameObject());
            }
        }
    }

    // Waits until all four buttons exist, then adds the handlers once. Without the flag, each
    // further call would add another set, and a single click on buy could charge for a pack
    // several times.
    if (!_buttonsWired && _backBtn && _buyBtn && _nextBtn && _upBtn) {
        _buttonsWired = true;
        _backBtn->onClick().Add([this] { OnClickBackBtn(); });
        _buyBtn->onClick().Add([this] { OnClickBuyGunBtn(); });
        _nextBtn->onClick().Add([this] { OnNextClicked(); });
        // The button named Button_Up steps backwards through the catalogue.
        _upBtn->onClick().Add([this] { OnPrevClicked(); });
    }
    // Has its own flag, so a missing toggle does not hold back the buttons, nor they the toggle.
    if (!_toggleWired && _shopToggle != nullptr) {
        _toggleWired = true;
        _shopToggle->onValueChanged().Add([this](bool on) { ShopToggleOn(on); });
    }
}

// Borrows the manager's own list instead of copying it, so that an owned flag set here is seen by
// everything else using that list. While there is no manager the pointer stays null and the next
// call tries again.
void ShopPlane::TakeCatalogue() {
    if (_weaponItemsList == nullptr && WeaponManager::Instance != nullptr) {
        _weaponItemsList = &WeaponManager::Instance->weapons;
    }
}

// [SECTION] Showing an item

std::string ShopPlane::DescriptionFor(const std::string& displayName, GameLanguage language) {
    const auto& table = GameConst::GetInstance().weaponMessageDeci;
    // Looked up by display name, so the text must match the table's key exactly.
    const auto found = table.find(displayName);
    if (found == table.end()) {
        return {};
    }
    const WeaponMessage& message = found->second;
    switch (language) {
        case GameLanguage::ChineseSimplified:
            return message.chinese_Des;
        case GameLanguage::ChineseTraditional:
            return message.chinese_Des_Tra;
        case GameLanguage::Japanese:
            return message.japanese_Des;
        case GameLanguage::Portuguese:
            return message.portuguese_Des;
        // Languages without a case of their own get the English text.
        default:
            return message.english_Des;
    }
}

void ShopPlane::UpdateItemDisplay() {
    FindControls();
    TakeCatalogue();
    // Cleared before the range check, so an index outside the catalogue leaves nothing that the
    // buy button could act on.
    _currentItem = nullptr;
    if (_weaponItemsList == nullptr || currentIndex < 0 ||
        currentIndex >= static_cast<int>(_weaponItemsList->size())) {
        return;
    }
    // Points into the vector and would dangle if that were reallocated; it is taken afresh on each
    // display.
    _currentItem = &(*_weaponItemsList)[static_cast<std::size_t>(currentIndex)];
    const WeaponItem& item = *_currentItem;
    // Packs can be bought again and again, so the owned flag does not count for them here or in
    // OnClickBuyGunBtn.
    const bool isPack = item.isGrenade || item.isHealth;

    SetText(_weaponDesText, DescriptionFor(item.displayName, CurrentLanguage()));
    SetText(_gunNameText, item.displayName);
    for (GameObject* preview : _3dWeaponList) {
        if (preview == nullptr) {
            continue;
        }
        // Matched by exact name; if no preview carries the item's name, all of them are hidden.
        const bool shown = preview->name() == item.displayName;
        SetActive(preview, shown);
        if (shown) {
            preview->transform().SetLocalRotation(platform::engine::Quaternion::identity());
        }
    }
    if (_buyBtn != nullptr) {
        SetActive(&_buyBtn->gameObject(), isPack || !item.owned);
    }
    SetText(_priceText, std::to_string(item.price));
    // Despite its name, the field holds the pack size for health packs as well as grenades. The
    // text is written for each item but visible only for packs.
    SetText(_costCoinAddNumText, "+ " + std::to_string(item.grenadeBeSoldNum_Money));
    if (_costCoinAddNumText != nullptr) {
        SetActive(&_costCoinAddNumText->gameObject(), isPack);
    }
    const ArchiveData& archive = ArchiveData::GetInstance();
    // Both counts are written each time; which one is seen depends on the image above it being
    // active.
    SetActive(_grenadeImage, item.isGrenade);
    SetText(_grenadeNumText, "X" + std::to_string(archive.GetGrenadeNum()));
    SetActive(_healthImage, item.isHealth);
    SetText(_healthNumText, "X" + std::to_string(archive.GetHealthNum()));
}

// [SECTION] Browsing

int ShopPlane::NextIndex(int index, int count) {
    // Also keeps the modulo below from dividing by zero when the catalogue is empty.
    if (count <= 0) {
        return 0;
    }
    int next = (index + 1) % count;
    // With 5 items the steps run 0, 2, 3, 4, 0. With 2 items, 2 % 2 brings the skip back to 0
    // instead of running past the end.
    if (next == 1) {
        next = 2 % count;
    }
    return next;
}

int ShopPlane::PrevIndex(int index, int count) {
    if (count <= 0) {
        return 0;
    }
    // With 5 items, index 0 wraps to 4, and index 2 lands on 1 and so goes on to 0. With 2 items
    // the wrap itself lands on 1, and the result is again 0.
    int prev = index - 1 < 0 ? count - 1 : index - 1;
    if (prev == 1) {
        prev = 0;
    }
    return prev;
}

void ShopPlane::OnNextClicked() {
    TakeCatalogue();
    if (_weaponItemsList == nullptr) {
        return;
    }
    // An empty catalogue gives index 0, which UpdateItemDisplay then finds out of range.
    currentIndex = NextIndex(currentIndex, static_cast<int>(_weaponItemsList->size()));
    UpdateItemDisplay();
}

void ShopPlane::OnPrevClicked() {
    TakeCatalogue();
    if (_weaponItemsList == nullptr) {
        return;
    }
    currentIndex = PrevIndex(currentIndex, static_cast<int>(_weaponItemsList->size()));
    UpdateItemDisplay();
}

// [SECTION] Buying

const char* ShopPlane::NotEnoughMoneyText(GameLanguage language) {
    switch (language) {
        case GameLanguage::ChineseSimplified:
            return "金币不足";
        case GameLanguage::ChineseTraditional:
            return "金幣不足";
        case GameLanguage::Japanese:
            return "金貨がない";
        case GameLanguage::Portuguese:
            return "Dinheiro Insuficiente";
        default:
            return "Not Enough Money";
    }
}

void ShopPlane::OnClickBuyGunBtn() {
    if (_currentItem == nullptr) {
        return;
    }
    WeaponItem& item = *_currentItem;
    const bool isPack = item.isGrenade || item.isHealth;
    // The buy button is hidden for such an item, but the method can be called directly, and a
    // second purchase would take coins for nothing.
    if (item.owned && !isPack) {
        return;
    }
    ArchiveData& archive = ArchiveData::GetInstance();
    // Having exactly the price is enough.
    if (archive.GetPlayerMoney() < item.price) {
        // An exception from the tip is logged and goes no further. The purchase is refused either
        // way, before anything has been changed.
        try {
            Tips::Show(NotEnoughMoneyText(CurrentLanguage()), 2);
        } catch (const std::exception& error) {
            platform::engine::Debug::LogError(error.what());
        }
        return;
    }
    // Adds one pack: with 3 grenades held and a pack size of 5, the new count is 8.
    if (item.isGrenade) {
        archive.SetGrenadeNum(archive.GetGrenadeNum() + item.grenadeBeSoldNum_Money);
    }
    archive.UseMoney(item.price);
    if (item.isHealth) {
        archive.SetHealthNum(archive.GetHealthNum() + item.grenadeBeSoldNum_Money);
    }
    // Set for packs too, which does no harm to later purchases because isPack is tested alongside
    // it. It has to be set before the save below.
    item.owned = true;
    if (WeaponManager::Instance != nullptr) {
        WeaponManager::Instance->Save2File(true);
    }
    // Redraws from the new values: a bought weapon loses its buy button, a pack shows its raised
    // count.
    UpdateItemDisplay();
    RefreshBattleWeapons();
}

void ShopPlane::RefreshBattleWeapons() {
    // A weapon bought during a battle can be used at once.
    if (GameController::instance == nullptr) {
        return;
    }
    // The holder is only tested: the refresh goes through BattleKitLink, and only when the main
    // camera controller has its weapons.
    platform::fpskit::CameraController* holder = platform::fpskit::CameraController::Main();
    if (holder == nullptr || holder->weapons == nullptr) {
        return;
    }
    if (BattleKitLink::instance != nullptr) {
        BattleKitLink::instance->RefreshOwnedWeapons();
    }
}

// [SECTION] Tabs and leaving

void ShopPlane::ShopToggleOn(bool isOn) {
    SetActive(_weaponShopContent, isOn);
}

void ShopPlane::OnClickBackBtn() {
    // Only a window the stack made (it framed it in a panel) is the stack's to pop; the battle's
    // own panel closes itself even when a stack exists.
    if (UIWindowController::instance != nullptr && uiWindowPanel != nullptr &&
        UIWindowController::instance->TopWindow() == selfUIType) {
        // The time scale is not touched on this path; only the panel that closes itself resets it.
        UIWindowController::instance->CloseTopWindow();
        return;
    }
    platform::engine::Time::SetTimeScale(1.0f);
    gameObject().SetActive(false);
}
