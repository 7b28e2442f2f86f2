/*
 * Keeps the older progress data: level records, coins, guns and supplies. Awake claims the shared
 * instance pointer and loads coins and level records into members, while the other values are read
 * from PlayerPrefs on each call. Coins go in and out through UseMoney, whether from a battle
 * result or from the money signal, which is subscribed only while the component is enabled. A
 * second live component marks itself a duplicate and is destroyed.
 */
#include "save/Player.h"

#include <cmath>

#include "core/events/Events.h"
#include "save/ArchiveData.h"
#include "save/GameRecords.h"
#include "save/GameValue.h"

#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Process.h"

using platform::engine::Debug;
using platform::engine::PlayerPrefs;
using platform::tween::Signal;
using platform::tween::SignalDispatcher;

Player* Player::_instance = nullptr;

namespace {

constexpr const char* kMoney = "money";
constexpr const char* kMedikit = "Medikit";

// Saving right after the write means no setter leaves a change waiting to be flushed.
void Store(const char* key, int value) {
    PlayerPrefs::SetInt(key, value);
    PlayerPrefs::Save();
}

}  // namespace

void Player::HookReset() {
    // A static initialiser runs once, so repeated calls from CurrentUser and Awake register a
    // single reset handler.
    static const bool hooked = [] {
        // A reset destroys the scene; the keeper pointer must not outlive it.
        platform::engine::Process::OnReset([] { _instance = nullptr; });
        return true;
    }();
    (void)hooked;
}

// Tries the remembered component while it is alive, then searches the scene, and creates a carrier
// object only when both fail. In that last case setting `_instance` is left to Awake.
Player* Player::CurrentUser() {
    HookReset();
    if (_instance != nullptr && _instance->IsAlive()) {
        return _instance;
    }
    _instance = nullptr;
    if (Player* found = FindObjectOfType<Player>()) {
        _instance = found;
        return found;
    }
    auto* carrier = platform::engine::GameObject::Create("PlayerHandler");
    return carrier->AddComponent<Player>();
}

Player::~Player() {
    // Only the registered keeper clears the pointer; a duplicate being destroyed must not
    // unregister the real one.
    if (_instance == this) {
        _instance = nullptr;
    }
}

// [SECTION] Keys
void Player::SetLevel1Max(int level) {
    // Records only rise: with a record of 7, finishing level 3 again changes and stores nothing.
    // The other two maps follow the same rule.
    if (level > _level1Max) {
        _level1Max = level;
        Store("Level1", level);
    }
}
void Player::SetLevel2Max(int level) {
    if (level > _level2Max) {
        _level2Max = level;
        Store("Level2", level);
    }
}
void Player::SetLevel3Max(int level) {
    if (level > _level3Max) {
        _level3Max = level;
        Store("Level3", level);
    }
}

int Player::Gun2Active() const {
    return PlayerPrefs::GetInt("Gun2Active", 0);
}
void Player::SetGun2Active(int value) {
    Store("Gun2Active", value);
}
int Player::Gun3Active() const {
    return PlayerPrefs::GetInt("Gun3Active", 0);
}
void Player::SetGun3Active(int value) {
    Store("Gun3Active", value);
}
int Player::Gun2Ammo() const {
    return PlayerPrefs::GetInt("Gun2Ammo", 0);
}
void Player::SetGun2Ammo(int value) {
    Store("Gun2Ammo", value);
}
int Player::Gun3Ammo() const {
    return PlayerPrefs::GetInt("Gun3Ammo", 0);
}
void Player::SetGun3Ammo(int value) {
    Store("Gun3Ammo", value);
}
int Player::Medikit() const {
    // The fallback of 2 equals the amount Initialise stores on a first run.
    return PlayerPrefs::GetInt(kMedikit, 2);
}
void Player::SetMedikit(int value) {
    Store(kMedikit, value);
}
int Player::BombCount() const {
    return PlayerPrefs::GetInt("Bomb", 0);
}
void Player::SetBombCount(int value) {
    Store("Bomb", value);
}
int Player::LastPlayMapIndex() const {
    return PlayerPrefs::GetInt("lpmi", 0);
}
void Player::SetLastPlayMapIndex(int value) {
    Store("lpmi", value);
}

// [SECTION] Operations
void Player::UseMoney(int moneyUse) {
    // A negative amount is income: with 100 coins, UseMoney(-60) leaves 160.
    Money -= moneyUse;
    Store(kMoney, Money);
    // Raised after the new balance is stored, so listeners see the updated value.
    SignalDispatcher::Raise(Events::MONEYCHANGED);
}

void Player::SetLevelRecord(int mapid, int level) {
    switch (mapid) {
        case 1:
            SetLevel1Max(level);
            break;
        case 2:
            SetLevel2Max(level);
            break;
        case 3:
            SetLevel3Max(level);
            break;
        default:
            break;
    }
}

bool Player::IsLevelUnlocked(int mapId, int j) const {
    switch (mapId) {
        case 1:
            // One level past the record is open: a record of 4 opens level 5 but not 6, and a
            // record of 0 still opens level 1.
            return _level1Max + 1 >= j;
        case 2:
            return _level2Max + 1 >= j;
        case 3:
            return _level3Max + 1 >= j;
        default:
            return false;
    }
}

int Player::GetSceneCurrentLevel(int scene) const {
    int maximum = 0;
    switch (scene) {
        case 1:
            maximum = _level1Max;
            break;
        case 2:
            maximum = _level2Max;
            break;
        case 3:
            maximum = _level3Max;
            break;
        default:
            return 0;
    }
    // The next level to play, capped at the map's last: a record of 12 gives 13, and a record of
    // 40 gives min(41, 40) = 40.
    return std::min(maximum + 1, GameValue::GetMapLevelCount(scene));
}

bool Player::IsGunActived(int gunid) const {
    switch (gunid) {
        case 1:
            // The first gun needs no purchase; the other two count as owned only when their stored
            // flag is exactly 1.
            return true;
        case 2:
            return Gun2Active() == 1;
        case 3:
            return Gun3Active() == 1;
        default:
            return false;
    }
}

int Player::GetMaterialCount(int id) const {
    // Ids 2 and 3 mean gun ammo, 101 medikits and 102 bombs. BuyGunAmmo uses the same numbering,
    // so both switches must change together.
    switch (id) {
        case 2:
            return Gun2Ammo();
        case 3:
            return Gun3Ammo();
        case 101:
            return Medikit();
        case 102:
            return BombCount();
        default:
            return 0;
    }
}

void Player::BuyGunAmmo(int gunid, int count) {
    // Adds to the stored amount and takes no coins, so payment is up to the caller. Unlisted ids
    // do nothing.
    switch (gunid) {
        case 2:
            SetGun2Ammo(Gun2Ammo() + count);
            break;
        case 3:
            SetGun3Ammo(Gun3Ammo() + count);
            break;
        case 101:
            SetMedikit(Medikit() + count);
            break;
        case 102:
            SetBombCount(BombCount() + count);
            break;
        default:
            break;
    }
}

void Player::BuyGun(int gunid) {
    if (gunid == 2) {
        SetGun2Active(1);
        // Sets the ammo to 10 instead of adding to what was stored.
        SetGun2Ammo(10);
    } else if (gunid == 3) {
        SetGun3Active(1);
        SetGun3Ammo(10);
    }
}

void Player::OnGameFinish(const Signal& signal) {
    // The pointer form of any_cast returns null on a wrong payload type instead of throwing.
    const auto* record = std::any_cast<GameRecords>(&signal.data);
    if (record == nullptr) {
        Debug::LogWarning("Player.OnGameFinish: the signal carries no battle record");
        return;
    }
    // 12 seconds left give 12 * 5 = 60 coins. The amount is passed on negated, since UseMoney
    // subtracts, and is credited to this keeper and to ArchiveData.
    const int amount = record->TimeLeft * GameValue::moneyPerTimeLeft;
    UseMoney(-amount);
    ArchiveData::GetInstance().UseMoney(-amount);
    // The time bonus above is paid for any ending, but only a completed battle can raise the level
    // record.
    if (record->FinishType == GameFinishType::Completed) {
        SetLevelRecord(record->MapId, record->Level);
    }
}

void Player::OnMoneyUsed(const Signal& signal) {
    const std::any& data = signal.data;
    // any_cast matches the exact type and converts nothing, so each numeric type is tried in turn.
    // Fractions are cut toward zero: 12.9 spends 12.
    if (const auto* i = std::any_cast<int>(&data)) {
        UseMoney(*i);
    } else if (const auto* f = std::any_cast<float>(&data)) {
        UseMoney(static_cast<int>(*f));
    } else if (const auto* d = std::any_cast<double>(&data)) {
        UseMoney(static_cast<int>(*d));
    } else {
        Debug::LogWarning("Player: signal 3 carries no amount");
    }
}

// [SECTION] Lifecycle
void Player::Initialise() {
    // A missing key marks a first run, and the negative amount grants 500 coins. This has to
    // precede the load below, which reads back the stored balance.
    if (!PlayerPrefs::HasKey(kMoney)) {
        UseMoney(-500);
    }
    if (!PlayerPrefs::HasKey(kMedikit)) {
        Store(kMedikit, 2);
    }
    Money = PlayerPrefs::GetInt(kMoney, 0);
    SetLevel1Max(PlayerPrefs::GetInt("Level1", 0));
    SetLevel2Max(PlayerPrefs::GetInt("Level2", 0));
    SetLevel3Max(PlayerPrefs::GetInt("Level3", 0));
}

void Player::Awake() {
    HookReset();
    if (_instance != nullptr && _instance != this && _instance->IsAlive()) {
        // The flag keeps OnEnable from subscribing this component, so one money signal isn't
        // charged twice.
        _isDuplicate = true;
        Destroy(this);
        return;
    }
    _instance = this;
    Initialise();
}

void Player::OnEnable() {
    if (!_isDuplicate) {
        SignalDispatcher::Subscribe(
            Events::MONEYUSED, platform::tween::SignalHandler::Bind<&Player::OnMoneyUsed>(this));
    }
}

void Player::OnDisable() {
    // The binding must name the same method and object as in OnEnable to match that subscription.
    SignalDispatcher::Unsubscribe(Events::MONEYUSED,
                                  platform::tween::SignalHandler::Bind<&Player::OnMoneyUsed>(this));
}

void Player::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}
