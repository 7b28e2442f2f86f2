#pragma once

#include <string>
#include <vector>

#include "app/GameLanguage.h"
#include "save/WeaponItem.h"
#include "ui/framework/UIBaseWindow.h"

namespace platform::engine {
class GameObject;
}
namespace platform::engine::ui {
class Button;
class Image;
class Text;
class Toggle;
}  // namespace platform::engine::ui

// The older coin shop panel: one catalogue item at a time with its preview and description,
// bought for coins. It is a window of the older window stack; the battle scene also holds one
// of its own, which unfreezes the battle when it closes.
class ShopPlane : public UIBaseWindow {
public:
    static constexpr const char* kTypeName = "ShopPlane";

    // Objects named after the items' display names; the preview shown is the one named after
    // the current item. When left empty, the children of "WeaponPreviews" are taken.
    std::vector<platform::engine::GameObject*> _3dWeaponList;
    int currentIndex = 0;
    WeaponItem* _currentItem = nullptr;
    std::vector<WeaponItem>* _weaponItemsList = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnWindowEnter() override;

    void OnClickBuyGunBtn();
    void OnNextClicked();
    void OnPrevClicked();
    void OnClickBackBtn();
    void ShopToggleOn(bool isOn);
    void UpdateItemDisplay();

    // The too-few-coins text for a game language.
    static const char* NotEnoughMoneyText(GameLanguage language);
    // The item's description in a game language; empty when the table has none.
    static std::string DescriptionFor(const std::string& displayName, GameLanguage language);
    // Browsing never shows index 1: forward from 0 goes to 2, a backward move onto 1 goes on
    // to 0; both ends wrap.
    static int NextIndex(int index, int count);
    static int PrevIndex(int index, int count);

    platform::engine::ui::Button* _backBtn = nullptr;
    platform::engine::ui::Button* _buyBtn = nullptr;
    platform::engine::ui::Button* _nextBtn = nullptr;
    platform::engine::ui::Button* _upBtn = nullptr;
    platform::engine::ui::Text* _gunNameText = nullptr;
    platform::engine::ui::Text* _priceText = nullptr;
    platform::engine::ui::Text* _weaponDesText = nullptr;
    platform::engine::ui::Text* _costCoinAddNumText = nullptr;
    platform::engine::GameObject* _grenadeImage = nullptr;
    platform::engine::ui::Text* _grenadeNumText = nullptr;
    platform::engine::GameObject* _healthImage = nullptr;
    platform::engine::ui::Text* _healthNumText = nullptr;
    platform::engine::GameObject* _weaponShopContent = nullptr;
    platform::engine::ui::Toggle* _shopToggle = nullptr;

private:
    // Controls are looked up by name; an object built from a description gets its children's
    // components after its own Awake, so the lookup is repeated until everything is found.
    void FindControls();
    void TakeCatalogue();
    void RefreshBattleWeapons();

    bool _buttonsWired = false;
    bool _toggleWired = false;
};
