/*
 * Builds the smallest scene in which the battle HUD can run, for tests that derive from the
 * fixture. SetUp makes the weapon manager from the shipped catalogue, then the world and its
 * player, then one kit weapon per catalogue item, and creates the HUD last. That order matters:
 * the components must be registered before the HUD resource is instantiated, and the weapons are
 * made from the manager's list.
 */
#pragma once

#include <gtest/gtest.h>

#include "app/GameComponents.h"
#include "battle/InputControl.h"
#include "save/WeaponManager.h"
#include "tests/save/SaveTestSupport.h"

#include "platform/assets/AssetStore.h"
#include "platform/assets/Resources.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/FpsWorld.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"

namespace battletest {

// The battle HUD resource over a kit player carrying the shipped catalogue's weapons (rifle 8,
// knife 1, grenade 9 while grenades are stored), without a battle controller.
class HudFixture : public testing::Test {
protected:
    void SetUp() override {
        platform::assets::AssetStore::SetRoot(WAVESHOT_ASSET_DIR);
        GameComponents::RegisterAll();
        manager = platform::engine::GameObject::Create("Weapons")->AddComponent<WeaponManager>();
        ASSERT_TRUE(manager->LoadCatalogue(savetest::ReadResource("Weapons/WeaponCatalogue.json")));
        platform::engine::GameObject::Create("World")->AddComponent<platform::fpskit::FpsWorld>();
        player = platform::fpskit::FpsWorld::CreatePlayer({0, 0, 0});
        for (const WeaponItem& item : manager->weapons) {
            // Health items are in the catalogue but are not weapons, so they get no object and no
            // place in the weapon order.
            if (item.isHealth) {
                continue;
            }
            auto* object = platform::engine::GameObject::Create(
                item.isGrenade ? "Frag Grenade" : item.displayName, &player->weapons->gameObject());
            auto* weapon = object->AddComponent<platform::fpskit::Weapon>();
            weapon->weaponNumber = item.id;
            weapon->isGrenade = item.isGrenade;
            weapon->haveWeapon = item.id == 8 || item.id == 1;
            // The list is indexed by catalogue id, not by order of creation, so it grows as
            // needed: id 9 with only 2 entries present resizes it to 10. Ids without a weapon
            // leave unfilled places in between.
            if (static_cast<int>(player->weapons->weaponOrder.size()) <= item.id) {
                player->weapons->weaponOrder.resize(static_cast<std::size_t>(item.id) + 1);
            }
            player->weapons->weaponOrder[static_cast<std::size_t>(item.id)] = weapon;
        }
        player->weapons->currentWeapon = 8;
        input = player->gameObject().AddComponent<InputControl>();
        hud = platform::assets::Resources::Instantiate("UIInterface/Battle/BattleHud");
        ASSERT_NE(hud, nullptr);
        platform::engine::FrameLoop::Step();
    }

    // Plain pointers to objects created through the engine. They are set in SetUp, and the fixture
    // deletes none of them.
    WeaponManager* manager = nullptr;
    platform::fpskit::FPSPlayer* player = nullptr;
    InputControl* input = nullptr;
    platform::engine::GameObject* hud = nullptr;
};

}  // namespace battletest
