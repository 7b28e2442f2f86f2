#pragma once

#include <cstdint>
#include <string>

#include "save/Award.h"

// The game's one typed layer over the device preference store. Each operation is bound to one
// key and one default; absent keys read as their default. Booleans are stored as 1 / 0 and read
// as true only when exactly 1. No per-instance state: every read goes to the store.
class ArchiveData {
public:
    static ArchiveData& GetInstance();

    // Promotion switch set from the backend's title data; in memory only, off at start.
    static bool OpenPromotion;

    // Every setter of a value the cloud record carries (coins, kills, headshots, grenades, kits,
    // map levels, video unlocks, head icon, leaderboard flag) raises the local data version when
    // the stored value changes, so the change outlives the next login's merge.

    int GetPlayerMoney() const;
    // Stores max(value, 0); raises no event (UseMoney does).
    void SetPlayerMoney(int value);
    int GetHeadshotNum() const;
    void SetHeadshotNum(int value);
    int GetKillNum() const;
    void SetKillNum(int value);
    int GetGrenadeNum() const;
    void SetGrenadeNum(int value);
    int GetHealthNum() const;
    void SetHealthNum(int value);

    // Highest level unlocked on a map; the key is the map name itself.
    int GetMapLevel(const std::string& mapName) const;
    void SetMapLevel(const std::string& mapName, int value);
    int GetADUnLockMap(const std::string& mapName) const;
    void SetADUnLockMap(const std::string& mapName, int value);
    int GetIsUnLockedNum(const std::string& mapName) const;
    void SetIsUnLockedNum(const std::string& mapName, int value);

    std::string GetChooseMapName() const;
    void SetChooseMapName(const std::string& value);
    int GetFirstWeaponIndex() const;
    void SetFirstWeaponIndex(int value);
    // "null" means no trial weapon.
    std::string GetPlayerTryWeaponName() const;
    void SetPlayerTryWeaponName(const std::string& value);

    // Generates and stores "Player" + a random 1000 … 9999 when no name is stored yet.
    std::string GetSelfName();
    void SetSelfName(const std::string& value);
    int GetSelfHeadSpriteIndex() const;
    // Stores the id, then sends its decimal text to the backend as the avatar address.
    void SetSelfHeadSpriteIndex(int value);
    std::string GetSelfCountryCode() const;
    void SetSelfCountryCode(const std::string& value);

    float GetSensivityValue() const;
    void SetSensivityValue(float value);
    bool GetMusicIsOn() const;
    void SetMusicIsOn(bool value);
    bool GetSoundIsOn() const;
    void SetSoundIsOn(bool value);
    bool GetAutoShootIsOn() const;
    void SetAutoShootIsOn(bool value);
    // The choice is stored, but the game always shows blood colour 2.
    int GetBloodColor() const { return 2; }
    void SetBloodColor(int value);

    int GetLastFreeLuckDrawDay() const;
    void SetLastFreeLuckDrawDay(int value);
    // Stored as decimal text; empty or unreadable text reads as 0.
    std::int64_t GetLastSignTime() const;
    void SetLastSignTime(std::int64_t value);
    int GetSignCount() const;
    void SetSignCount(int value);
    int GetIsRateUsFiveStars() const;
    void SetIsRateUsFiveStars(int value);
    int GetIsNeedDownLoadLeaderboard() const;
    void SetIsNeedDownLoadLeaderboard(int value);
    int GetLocalSavedVersion() const;
    void SetLocalSavedVersion(int value);

    // Takes `moneyUse` coins (a negative amount pays coins in), clamped at 0, then raises
    // "ON_MONEYNUM_CHANGED" with the balance before the change and bumps the data version.
    void UseMoney(int moneyUse);

    // Pays a reward by the item's type: coins, medical kits, grenades or a catalogue weapon.
    // An id missing from the item table, another type or an unknown weapon pays nothing.
    void GetReward(const Award& award);

    // The stored head-icon id; an id of 49999 or less (nothing chosen yet) is replaced by a
    // random row of the head-icon table, stored and uploaded. The pick leaves the data version
    // alone: it is what "nothing chosen" reads as, not a change the cloud record must keep.
    int GetPlayCurrentHeadIcon();

    // Straight pass-through to the preference store.
    int GetLocalArchiveData(const std::string& key, int defaultValue) const;
    float GetLocalArchiveData(const std::string& key, float defaultValue) const;
    std::string GetLocalArchiveData(const std::string& key, const std::string& defaultValue) const;
    std::string GetLocalArchiveData(const std::string& key, const char* defaultValue) const;
    void SetLocalArchiveData(const std::string& key, int value);
    void SetLocalArchiveData(const std::string& key, float value);
    void SetLocalArchiveData(const std::string& key, const std::string& value);
    void SetLocalArchiveData(const std::string& key, const char* value);
    void DeletePrefsValue(const std::string& key);

private:
    ArchiveData() = default;
    // Sends a head-icon id to the backend as the avatar address.
    static void SendHeadIcon(int value);
};
