#pragma once

#include <map>
#include <string>
#include <vector>

#include "save/WeaponItem.h"
#include "ui/framework/FGUIMediator.h"
#include "ui/screens/BackKey.h"

#include "platform/engine/ObjectRef.h"

namespace Common {
class UI_TOP;
}
namespace Weapons {
class UI_Btn_Weapons;
class UI_Weapons;
}  // namespace Weapons
namespace platform::engine {
class GameObject;
}
namespace platform::uikit {
class Graph;
struct EventContext;
}  // namespace platform::uikit

// The weapons screen: the catalogue (without entry 1) as a list, the selected entry's 3D model,
// buying with coins and equipping the weapon a battle starts with. Opened from the hall, from
// the battle while it is frozen, and from the settlement.
class WeaponsMediator : public FGUIMediator {
public:
    static constexpr const char* kEffectAddress = "Assets/Art/prefab/effect/huoxing2_shouye.prefab";
    static constexpr const char* kModelSuffix = ".prefab";
    // Pages of the screen's controller and of a list entry's.
    static constexpr int kScreenNotOwned = 0;
    static constexpr int kScreenOwned = 1;
    static constexpr int kScreenEquipped = 2;
    static constexpr int kEntryInStock = 0;
    static constexpr int kEntryNotOwned = 1;
    static constexpr int kEntryEquipped = 2;

    Weapons::UI_Weapons& view();
    Common::UI_TOP& topView();

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;
    Animations GetShowAnimation() override;
    // The back key leaves the screen.
    void Update() override;

    void OnClickWeapon(platform::uikit::EventContext& context);
    void OnClickBuyWithCoin();
    void OnClickEquip();
    void OnClickBack();

    // The catalogue entry a list position shows: entry 0 at position 0, entry p + 1 at p >= 1.
    static int CatalogueIndexOf(int position) { return position == 0 ? 0 : position + 1; }
    // A pack is in stock while the player has some of it; a weapon while it is owned.
    static bool IsInStock(const WeaponItem& item);
    static bool IsEquipped(const WeaponItem& item);

    // The catalogue (WeaponManager's); null when there is none.
    std::vector<WeaponItem>* weapons = nullptr;
    // Display name -> loaded model, for the mediator's life.
    std::map<std::string, platform::engine::ObjectRef<platform::engine::GameObject>> gunObjs;
    int selectIndex = 0;
    int lastSelectIndex = 0;
    platform::uikit::Graph* wrapper = nullptr;
    bool firstShow = true;
    std::string currentSelectGunDisplayname;
    bool beClickEquip = false;
    Weapons::UI_Weapons* _view = nullptr;

private:
    WeaponItem* FindItem(const std::string& displayName) const;
    Weapons::UI_Btn_Weapons* Entry(int position) const;
    // Empties and fills the list again; with `keepSelection` the selected position stays where
    // it is instead of moving to the equipped weapon.
    void FillList(bool keepSelection);
    void DrawEntry(int position, Weapons::UI_Btn_Weapons& entry);
    void SetScreenState(const WeaponItem& item);
    void ShowCoins();
    void ShowModel(const std::string& displayName);
    void ShowLoadedModel(const std::string& displayName, platform::engine::GameObject& model);

    platform::engine::ObjectRef<platform::engine::GameObject> shownModel_;
    BackKey backKey_;
};
