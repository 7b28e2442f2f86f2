/*
 * Keeps the player's progress, settings and counters in PlayerPrefs behind one shared object that
 * is created on first use. Getters read the store afresh on each call and supply a default when
 * the key is absent. Setters either write straight to the store or go through StoreRecordInt,
 * which compares old and new and raises the local data version on a real change. UseMoney,
 * GetReward and GetPlayCurrentHeadIcon build on these accessors and add an event, a weapon save or
 * a message to the backend.
 */
#include "save/ArchiveData.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>

#include "config/DictManager.h"
#include "config/HeadIconInfo.h"
#include "config/ItemInfo.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "save/GamePlayData.h"
#include "save/IPlayerDataBackend.h"
#include "save/WeaponManager.h"

#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Process.h"
#include "platform/engine/Random.h"

using platform::engine::Debug;
using platform::engine::PlayerPrefs;

namespace {

// [SECTION] Keys and defaults
constexpr const char* kPlayerMoney = "PlayerMoney";
// These strings are the names under which values already sit in players' stores. Changing one, odd
// spelling included, makes existing saves read as the default.
constexpr const char* kHeadshotNum = "HeadshotNum";
constexpr const char* kKillNum = "KillNum";
constexpr const char* kGrenadeNum = "VkShootGrenadeNum";
constexpr const char* kHealthNum = "VkShootHealthNum";
// The map name is appended, so "ChooseMapBtn5" is kept under "IsADUnLockMapss_ChooseMapBtn5".
constexpr const char* kADUnLockMapPrefix = "IsADUnLockMapss_";
constexpr const char* kIsUnLockedNumPrefix = "IsCostMapss_";
constexpr const char* kChooseMapName = "ChooseMapName";
constexpr const char* kFirstWeapon = "FirstWeapon";
constexpr const char* kTryWeaponString = "TryWeaponString";
constexpr const char* kSelfName = "SelfName";
constexpr const char* kSelfHeadIndex = "SelfHeadIndex";
constexpr const char* kSelfCountryCode = "SelfCountryCode";
constexpr const char* kSensivity = "Sensivity";
constexpr const char* kIsMusicOn = "IsMusicOn";
constexpr const char* kIsSoundOn = "IsSoundOn";
constexpr const char* kIsShootOn = "IsShootOn";
constexpr const char* kBloodColor = "BloodColor";
constexpr const char* kFreeLuckDrawDay = "FreeLuckDrawDay";
constexpr const char* kSevenSignTime = "SevenSignTime";
constexpr const char* kSevenSignCount = "SevenSignCount";
constexpr const char* kIsRated = "isRated";
constexpr const char* kIsNeedDownLoadLeaderboard = "IsNeedDownLoadLeaderboard";
constexpr const char* kSavedDataVersion = "SavedDataVersion";

// Head-icon ids at or below this are placeholders that get a random pick.
constexpr int kLastUnchosenHeadIcon = 49999;

// Owns the single object. The pointer is empty before the first GetInstance and again after a
// process reset.
std::unique_ptr<ArchiveData>& Slot() {
    static std::unique_ptr<ArchiveData> instance;
    return instance;
}

// An absent key reads as 1, so these switches start on. A stored value other than 1 counts as off.
bool ReadBool(const char* key) {
    return PlayerPrefs::GetInt(key, 1) == 1;
}
void WriteBool(const char* key, bool value) {
    PlayerPrefs::SetInt(key, value ? 1 : 0);
}
int AtLeastZero(int value) {
    return value < 0 ? 0 : value;
}
// Counts are ints in the store; sums that leave the int range saturate instead of wrapping.
int SaturatedInt(long long value) {
    // Callers must widen to long long before they add or subtract, or the overflow happens before
    // this clamp sees it. For example 2147483647 + 10 comes back as 2147483647.
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// Stores a value the cloud record carries. A real change raises the local data version, so the
// next login uploads it instead of taking back the older record; writing the value already held
// (a default included) is no change.
void StoreRecordInt(const std::string& key, int defaultValue, int value) {
    // The old value has to be read before SetInt replaces it. The default passed here must match
    // the one in the getter: with grenades absent and default 1, writing 1 is no change, while a
    // default of 0 would count it as one.
    const bool changed = PlayerPrefs::GetInt(key, defaultValue) != value;
    PlayerPrefs::SetInt(key, value);
    // Map keys beyond the record's maps (ChooseMapBtn5) are stored the same way but not carried.
    if (changed && GamePlayData::IsRecordKey(key)) {
        GamePlayData::AddLocalDataVersion();
    }
}

}  // namespace

bool ArchiveData::OpenPromotion = false;

namespace {
// The switch is a plain field that anyone may set, so its reset cannot wait for GetInstance.
const bool kPromotionResetHooked = [] {
    // The constant exists only so that its initialiser runs and registers the hook once during
    // static initialisation.
    platform::engine::Process::OnReset([] { ArchiveData::OpenPromotion = false; });
    return true;
}();
}  // namespace

// A reset destroys the object and the next call builds a new one, so a reference obtained here
// must not be kept across a reset.
ArchiveData& ArchiveData::GetInstance() {
    auto& slot = Slot();
    if (!slot) {
        // The static flag registers the reset hook once, although the slot may be refilled after
        // each reset. Without it every refill would add another handler.
        static const bool hooked = [] {
            platform::engine::Process::OnReset([] { Slot().reset(); });
            return true;
        }();
        (void)hooked;
        slot.reset(new ArchiveData());
    }
    return *slot;
}

// [SECTION] Key table
int ArchiveData::GetPlayerMoney() const {
    return PlayerPrefs::GetInt(kPlayerMoney, 0);
}
void ArchiveData::SetPlayerMoney(int value) {
    // The floor is applied before the comparison, so setting -5 on a balance of 0 is no change and
    // leaves the version alone.
    StoreRecordInt(kPlayerMoney, 0, AtLeastZero(value));
}
int ArchiveData::GetHeadshotNum() const {
    return PlayerPrefs::GetInt(kHeadshotNum, 0);
}
void ArchiveData::SetHeadshotNum(int value) {
    StoreRecordInt(kHeadshotNum, 0, value);
}
int ArchiveData::GetKillNum() const {
    return PlayerPrefs::GetInt(kKillNum, 0);
}
void ArchiveData::SetKillNum(int value) {
    StoreRecordInt(kKillNum, 0, value);
}
int ArchiveData::GetGrenadeNum() const {
    // A player with nothing stored starts with one grenade. SetGrenadeNum passes the same default
    // and the two must stay equal.
    return PlayerPrefs::GetInt(kGrenadeNum, 1);
}
void ArchiveData::SetGrenadeNum(int value) {
    StoreRecordInt(kGrenadeNum, 1, AtLeastZero(value));
}
int ArchiveData::GetHealthNum() const {
    return PlayerPrefs::GetInt(kHealthNum, 1);
}
void ArchiveData::SetHealthNum(int value) {
    StoreRecordInt(kHealthNum, 1, AtLeastZero(value));
}

// The map name is the whole key, without a prefix, so it must differ from the other key names. A
// map with nothing stored is at level 1.
int ArchiveData::GetMapLevel(const std::string& mapName) const {
    return PlayerPrefs::GetInt(mapName, 1);
}
void ArchiveData::SetMapLevel(const std::string& mapName, int value) {
    StoreRecordInt(mapName, 1, value);
}
int ArchiveData::GetADUnLockMap(const std::string& mapName) const {
    return PlayerPrefs::GetInt(kADUnLockMapPrefix + mapName, 0);
}
void ArchiveData::SetADUnLockMap(const std::string& mapName, int value) {
    StoreRecordInt(kADUnLockMapPrefix + mapName, 0, value);
}
int ArchiveData::GetIsUnLockedNum(const std::string& mapName) const {
    return PlayerPrefs::GetInt(kIsUnLockedNumPrefix + mapName, 0);
}
void ArchiveData::SetIsUnLockedNum(const std::string& mapName, int value) {
    // Written directly, so a change here does not raise the local data version.
    PlayerPrefs::SetInt(kIsUnLockedNumPrefix + mapName, value);
}

std::string ArchiveData::GetChooseMapName() const {
    return PlayerPrefs::GetString(kChooseMapName, "");
}
void ArchiveData::SetChooseMapName(const std::string& value) {
    PlayerPrefs::SetString(kChooseMapName, value);
}
int ArchiveData::GetFirstWeaponIndex() const {
    return PlayerPrefs::GetInt(kFirstWeapon, 8);
}
void ArchiveData::SetFirstWeaponIndex(int value) {
    PlayerPrefs::SetInt(kFirstWeapon, value);
}
std::string ArchiveData::GetPlayerTryWeaponName() const {
    // The default is the word "null", not an empty string, so a check for "no trial weapon" has to
    // compare with that text.
    return PlayerPrefs::GetString(kTryWeaponString, "null");
}
void ArchiveData::SetPlayerTryWeaponName(const std::string& value) {
    PlayerPrefs::SetString(kTryWeaponString, value);
}

// Not const, because a missing name is made up here and stored at once. Without the store every
// call would return a different name. Storing an empty name has the same effect as having none:
// the next read makes a new one.
std::string ArchiveData::GetSelfName() {
    std::string name = PlayerPrefs::GetString(kSelfName, "");
    if (name.empty()) {
        name = "Player" + std::to_string(platform::engine::Random::Range(1000, 10000));
        SetSelfName(name);
    }
    return name;
}
void ArchiveData::SetSelfName(const std::string& value) {
    PlayerPrefs::SetString(kSelfName, value);
}

int ArchiveData::GetSelfHeadSpriteIndex() const {
    // The -1 for "nothing stored" lies below kLastUnchosenHeadIcon, so GetPlayCurrentHeadIcon
    // treats it as unchosen.
    return PlayerPrefs::GetInt(kSelfHeadIndex, -1);
}
// For a deliberate choice: a changed id can raise the data version, and the id is sent to the
// backend even when it equals the stored one.
void ArchiveData::SetSelfHeadSpriteIndex(int value) {
    StoreRecordInt(kSelfHeadIndex, -1, value);
    SendHeadIcon(value);
}
void ArchiveData::SendHeadIcon(int value) {
    // Without a current backend the id stays in the local store only; nothing here queues it for
    // later.
    if (IPlayerDataBackend* backend = IPlayerDataBackend::Current()) {
        backend->ClientUpdateUserAvatarUrl(std::to_string(value));
    }
}
std::string ArchiveData::GetSelfCountryCode() const {
    return PlayerPrefs::GetString(kSelfCountryCode, "");
}
void ArchiveData::SetSelfCountryCode(const std::string& value) {
    PlayerPrefs::SetString(kSelfCountryCode, value);
}

float ArchiveData::GetSensivityValue() const {
    return PlayerPrefs::GetFloat(kSensivity, 0.5f);
}
void ArchiveData::SetSensivityValue(float value) {
    PlayerPrefs::SetFloat(kSensivity, value);
}
bool ArchiveData::GetMusicIsOn() const {
    return ReadBool(kIsMusicOn);
}
void ArchiveData::SetMusicIsOn(bool value) {
    WriteBool(kIsMusicOn, value);
}
bool ArchiveData::GetSoundIsOn() const {
    return ReadBool(kIsSoundOn);
}
void ArchiveData::SetSoundIsOn(bool value) {
    WriteBool(kIsSoundOn, value);
}
bool ArchiveData::GetAutoShootIsOn() const {
    return ReadBool(kIsShootOn);
}
void ArchiveData::SetAutoShootIsOn(bool value) {
    WriteBool(kIsShootOn, value);
}
void ArchiveData::SetBloodColor(int value) {
    PlayerPrefs::SetInt(kBloodColor, value);
}

int ArchiveData::GetLastFreeLuckDrawDay() const {
    return PlayerPrefs::GetInt(kFreeLuckDrawDay, -1);
}
void ArchiveData::SetLastFreeLuckDrawDay(int value) {
    PlayerPrefs::SetInt(kFreeLuckDrawDay, value);
}

// The time is 64 bits wide and the store's integers are plain ints, so it is kept as decimal text.
// Absent or unreadable text reads as 0.
std::int64_t ArchiveData::GetLastSignTime() const {
    const std::string text = PlayerPrefs::GetString(kSevenSignTime, "");
    if (text.empty()) {
        return 0;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "123abc" parses as 123 but stops at the 'a', so it is
    // rejected. A number too large for 64 bits sets the error code instead.
    if (error != std::errc() || end != text.data() + text.size()) {
        Debug::LogWarning("SevenSignTime holds \"" + text + "\", which is not a number; read as 0");
        return 0;
    }
    return value;
}
void ArchiveData::SetLastSignTime(std::int64_t value) {
    PlayerPrefs::SetString(kSevenSignTime, std::to_string(value));
}
int ArchiveData::GetSignCount() const {
    return PlayerPrefs::GetInt(kSevenSignCount, 0);
}
void ArchiveData::SetSignCount(int value) {
    PlayerPrefs::SetInt(kSevenSignCount, value);
}
int ArchiveData::GetIsRateUsFiveStars() const {
    return PlayerPrefs::GetInt(kIsRated, 0);
}
void ArchiveData::SetIsRateUsFiveStars(int value) {
    PlayerPrefs::SetInt(kIsRated, value);
}
int ArchiveData::GetIsNeedDownLoadLeaderboard() const {
    return PlayerPrefs::GetInt(kIsNeedDownLoadLeaderboard, 0);
}
void ArchiveData::SetIsNeedDownLoadLeaderboard(int value) {
    StoreRecordInt(kIsNeedDownLoadLeaderboard, 0, value);
}
int ArchiveData::GetLocalSavedVersion() const {
    return PlayerPrefs::GetInt(kSavedDataVersion, 0);
}
void ArchiveData::SetLocalSavedVersion(int value) {
    PlayerPrefs::SetInt(kSavedDataVersion, value);
}

// [SECTION] Operations with side effects
void ArchiveData::UseMoney(int moneyUse) {
    const int before = GetPlayerMoney();
    // Written directly: every call raises the version once, whether or not the balance moved.
    PlayerPrefs::SetInt(kPlayerMoney,
                        AtLeastZero(SaturatedInt(static_cast<long long>(before) - moneyUse)));
    // Raised after the store is updated but carrying the old balance, so a listener can compare it
    // with GetPlayerMoney, which already returns the new one.
    EventDispatcher::GetInstance().GetEventManagerInstance().TriggerEvent(
        EventStringEnum::OnMoneyNumChanged, before);
    GamePlayData::AddLocalDataVersion();
}

// Pays an award according to the item's type: 1 money, 2 health, 3 grenades, 4 a weapon. An id
// missing from the item table pays nothing.
void ArchiveData::GetReward(const Award& award) {
    const auto item = DictManager::Get<config::item::ItemInfo>(award.id, false);
    if (item == nullptr) {
        Debug::LogWarning("GetReward: no item " + std::to_string(award.id) +
                          " in the item table; nothing paid");
        return;
    }
    switch (item->type) {
        case 1:
            // Money is paid as negative spending, so the event and version steps of UseMoney
            // apply. Widening before the negation matters because the lowest int has no positive
            // int counterpart.
            UseMoney(SaturatedInt(-static_cast<long long>(award.count)));
            break;
        case 2:
            // The sum stops at the int maximum here, and SetHealthNum raises a negative result to
            // 0.
            SetHealthNum(SaturatedInt(static_cast<long long>(GetHealthNum()) + award.count));
            break;
        case 3:
            SetGrenadeNum(SaturatedInt(static_cast<long long>(GetGrenadeNum()) + award.count));
            break;
        case 4: {
            const std::string name = DictManager::GetLanguage(item->itemName);
            WeaponManager* manager = WeaponManager::Instance;
            // The weapon is found by the text GetLanguage returns, so that text must match the
            // catalogue's display name. A missing manager ends in the same warning as a missing
            // weapon.
            WeaponItem* weapon = manager == nullptr ? nullptr : manager->FindByDisplayName(name);
            if (weapon == nullptr) {
                Debug::LogWarning("GetReward: no catalogue weapon named \"" + name +
                                  "\"; nothing paid");
                return;
            }
            // Ownership is a flag, so award.count plays no part. The flag must be set before the
            // save for the file to include it.
            weapon->owned = true;
            manager->Save2File(true);
            break;
        }
        default:
            // Other item types pay nothing and log nothing.
            break;
    }
}

int ArchiveData::GetPlayCurrentHeadIcon() {
    const int stored = GetSelfHeadSpriteIndex();
    // 50000 is returned as it stands, while 49999 or the absent value -1 leads to a random pick.
    if (stored > kLastUnchosenHeadIcon) {
        return stored;
    }
    const auto icons = DictManager::GetList<config::headicon::HeadIconInfo>();
    if (icons == nullptr || icons->Count() == 0) {
        Debug::LogWarning("GetPlayCurrentHeadIcon: the head-icon table is empty");
        // Nothing is stored in this case, so the result may be -1 and a later call tries again.
        return stored;
    }
    // The pick is a row number, not an id, and relies on Range leaving out its upper bound: five
    // rows give 0 to 4. The row's id must be above 49999 for the pick to last, otherwise the next
    // call draws again.
    const int row = platform::engine::Random::Range(0, icons->Count());
    const int id = icons->ReadAt(row)->id;
    // The first pick stands for "no icon chosen yet", not for a choice: it leaves the data
    // version alone, so a fresh install still takes the account's record at its first login.
    PlayerPrefs::SetInt(kSelfHeadIndex, id);
    SendHeadIcon(id);
    return id;
}

// [SECTION] Generic access
int ArchiveData::GetLocalArchiveData(const std::string& key, int defaultValue) const {
    // The type of the default selects the overload and so the stored type that is read. A double
    // such as 0.5 is ambiguous between int and float and needs the f suffix.
    return PlayerPrefs::GetInt(key, defaultValue);
}
float ArchiveData::GetLocalArchiveData(const std::string& key, float defaultValue) const {
    return PlayerPrefs::GetFloat(key, defaultValue);
}
std::string ArchiveData::GetLocalArchiveData(const std::string& key,
                                             const std::string& defaultValue) const {
    return PlayerPrefs::GetString(key, defaultValue);
}
std::string ArchiveData::GetLocalArchiveData(const std::string& key,
                                             const char* defaultValue) const {
    return PlayerPrefs::GetString(key, defaultValue);
}
// These writes skip the floors, the version and the backend message of the named setters: storing
// -5 under "PlayerMoney" here really leaves -5.
void ArchiveData::SetLocalArchiveData(const std::string& key, int value) {
    PlayerPrefs::SetInt(key, value);
}
void ArchiveData::SetLocalArchiveData(const std::string& key, float value) {
    PlayerPrefs::SetFloat(key, value);
}
void ArchiveData::SetLocalArchiveData(const std::string& key, const std::string& value) {
    PlayerPrefs::SetString(key, value);
}
void ArchiveData::SetLocalArchiveData(const std::string& key, const char* value) {
    PlayerPrefs::SetString(key, value);
}
// After this the getters fall back to their defaults, so deleting the grenade key reads as 1, not
// 0. The data version is not raised.
void ArchiveData::DeletePrefsValue(const std::string& key) {
    PlayerPrefs::DeleteKey(key);
}
