#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"

struct WeaponItem;
class WeaponChooseItemInGame;

namespace platform::fpskit {
class WeaponList;
}

// The in-battle weapon chooser: a panel that freezes the battle while it is open and lists the
// grenade pack and the medical-kit pack while they are in stock, and the weapons the player
// owns or carries.
class WeaponChooseInGame : public platform::engine::Behaviour {
public:
    static WeaponChooseInGame* instance;
    static constexpr const char* kGridName = "GridLayOutGroup";
    static constexpr const char* kEntryResource = "UIInterface/Battle/WeaponChooseItem";

    platform::engine::GameObject* _ownedWeaponContent = nullptr;
    // The entry template, by resource path.
    std::string itemTemplate = kEntryResource;
    std::vector<WeaponItem*> _weaponList;
    std::vector<WeaponChooseItemInGame*> _inGameWeaponItemList;
    std::vector<WeaponItem*> _ownedWeaponItemList;
    platform::fpskit::WeaponList* PlayerWeaponsComponent = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void UpdateWeaponListInfos();
    void HideChoosePlane();
    // A press on the panel; `pressed` is the object under the pointer. The background (the
    // panel's own object, by name) closes it.
    void OnPointerDown(const platform::engine::GameObject* pressed);

    // The catalogue with the packs first, each group in catalogue order.
    static std::vector<WeaponItem*> DisplayOrder(std::vector<WeaponItem>& catalogue);
    // Whether an item is listed: owned (not a pack), carried by the kit, or a pack in stock.
    static bool IsListed(const WeaponItem& item, const platform::fpskit::WeaponList* weapons,
                         int grenades, int kits);
};
