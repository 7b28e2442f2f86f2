#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/tween/SignalDispatcher.h"

// The older progress keeper: a coin purse, the highest level reached on maps 1 to 3, two extra
// guns with ammunition, medical kits and bombs, each under its own preference key. The lobby,
// the battle and the cloud record use ArchiveData instead; this keeper only matters where a
// scene carries it. Every setter writes its key and saves at once.
class Player : public platform::engine::Behaviour {
public:
    // The live keeper: the registered one, else one found in the scene, else a new one on a
    // carrier object named "PlayerHandler".
    static Player* CurrentUser();
    static void SetCurrentUser(Player* /*ignored*/) {}

    ~Player() override;

    // The purse.
    int Money = 0;

    // Highest level reached per map; the setters only ever raise the value.
    int Level1Max() const { return _level1Max; }
    void SetLevel1Max(int level);
    int Level2Max() const { return _level2Max; }
    void SetLevel2Max(int level);
    int Level3Max() const { return _level3Max; }
    void SetLevel3Max(int level);

    int Gun2Active() const;
    void SetGun2Active(int value);
    int Gun3Active() const;
    void SetGun3Active(int value);
    int Gun2Ammo() const;
    void SetGun2Ammo(int value);
    int Gun3Ammo() const;
    void SetGun3Ammo(int value);
    int Medikit() const;
    void SetMedikit(int value);
    int BombCount() const;
    void SetBombCount(int value);
    int LastPlayMapIndex() const;
    void SetLastPlayMapIndex(int value);

    // Purse −= moneyUse (negative pays in), stored, then numbered signal 4.
    void UseMoney(int moneyUse);
    // Raises the maximum of map 1, 2 or 3 to `level` when higher; other maps are ignored.
    void SetLevelRecord(int mapid, int level);
    bool IsLevelUnlocked(int mapId, int j) const;
    // The next level to play on map 1 to 3, capped at the map's level count; 0 for others.
    int GetSceneCurrentLevel(int scene) const;
    // Gun 1 is always owned; guns 2 and 3 when bought.
    bool IsGunActived(int gunid) const;
    // 2, 3: gun ammunition; 101: medical kits; 102: bombs; anything else 0.
    int GetMaterialCount(int id) const;
    void BuyGunAmmo(int gunid, int count);
    // Gun 2 or 3 becomes owned with 10 rounds.
    void BuyGun(int gunid);

    // Battle end (signal data: a GameRecords): pays TimeLeft × moneyPerTimeLeft into this purse
    // and the store's, and records a completed level.
    void OnGameFinish(const platform::tween::Signal& signal);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static Player* _instance;
    static void HookReset();

    void OnMoneyUsed(const platform::tween::Signal& signal);
    void Initialise();

    int _level1Max = 0;
    int _level2Max = 0;
    int _level3Max = 0;
    bool _isDuplicate = false;
};
