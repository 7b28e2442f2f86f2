#pragma once

#include "platform/engine/Behaviour.h"

class WeaponChooseInGame;
class ShopPlane;

// The battle's kill and headshot counters, and the two in-battle entry points: the weapon
// screen (shop button) and the in-battle weapon chooser. One per battle scene.
class GameManager : public platform::engine::Behaviour {
public:
    static GameManager* Instance;

    bool isShowWeaponChoosePlane = false;
    WeaponChooseInGame* weaponChooseInGame = nullptr;
    ShopPlane* _shopPlane = nullptr;
    int killEnemyNum = 0;
    int headShotNum = 0;

    GameManager();
    ~GameManager() override;

    // Freezes the battle and opens the weapon screen.
    void OnClickBuyBtn();
    // Shows or hides the in-battle weapon chooser and has it refresh its list.
    void ShowWeaponChooseInGame(bool isShow);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
