/*
 * Drives the process-wide ArchiveData object and checks its effects from outside: in the raw
 * PlayerPrefs entries, in recorded events and in what a fake backend collects. Most tests run once
 * per store kind, through a fixture that installs the store before the body and finishes it
 * afterwards. Much of the checking turns on the SavedDataVersion counter, which rises when a value
 * of the cloud record really changes. Expectations such as version 0 or an empty snapshot hold
 * only on a fresh store, so tests that write several cases in a row clear the store, reset the
 * counter or keep count of it.
 */
#include "save/ArchiveData.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "config/DictManager.h"
#include "config/HeadIconInfo.h"
#include "save/GamePlayData.h"
#include "save/WeaponManager.h"
#include "tests/save/FakePlayerDataBackend.h"
#include "tests/save/SaveTestSupport.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Process.h"
#include "platform/engine/Random.h"
#include "platform/engine/SqlitePreferenceStore.h"

namespace archive_data_test {

using platform::engine::LogCapture;
using platform::engine::LogLevel;
using platform::engine::PlayerPrefs;
using platform::engine::PreferenceValue;

namespace {

// Runs against the memory store and the SQLite store.
class ArchiveDataTest : public testing::TestWithParam<savetest::StoreKind> {
protected:
    // The store must be in place before the body's first PlayerPrefs call, so a derived fixture
    // that overrides this has to call it before its own setup.
    void SetUp() override { store_.Install(GetParam()); }
    void TearDown() override { store_.Finish(); }

    // A reference to the one shared instance, not a new object per test. A clean start therefore
    // rests on the store installed in SetUp.
    ArchiveData& archive = ArchiveData::GetInstance();

private:
    savetest::InstalledStore store_;
};

// An instantiation covers just the suite it names. RewardTest derives from this fixture and still
// needs one of its own further down.
INSTANTIATE_TEST_SUITE_P(Stores, ArchiveDataTest,
                         testing::Values(savetest::StoreKind::Memory, savetest::StoreKind::Sqlite),
                         savetest::StoreKindName);

// [SECTION] Key table

TEST_P(ArchiveDataTest, FreshInstallReadsTheDefaults) {
    // These values come from the getters' own defaults on an empty store; nothing is seeded at
    // install. That is why one grenade and one kit are held before anything has been saved.
    EXPECT_EQ(archive.GetPlayerMoney(), 0);
    EXPECT_EQ(archive.GetHeadshotNum(), 0);
    EXPECT_EQ(archive.GetKillNum(), 0);
    EXPECT_EQ(archive.GetGrenadeNum(), 1);
    EXPECT_EQ(archive.GetHealthNum(), 1);
    for (int map = 1; map <= 5; ++map) {
        const std::string name = "ChooseMapBtn" + std::to_string(map);
        // The map name itself is the key of the level, while the two unlock flags put a prefix
        // before it, so one name leads to three independent entries.
        EXPECT_EQ(archive.GetMapLevel(name), 1) << name;
        EXPECT_EQ(archive.GetADUnLockMap(name), 0) << name;
        EXPECT_EQ(archive.GetIsUnLockedNum(name), 0) << name;
    }
    EXPECT_EQ(archive.GetChooseMapName(), "");
    // Weapon number 8 has to exist as an id in the shipped catalogue, which ShippedWeaponData
    // checks from the other side.
    EXPECT_EQ(archive.GetFirstWeaponIndex(), 8);
    EXPECT_EQ(archive.GetPlayerTryWeaponName(), "null");
    // -1 lies below 50000, so GetPlayCurrentHeadIcon treats it as unchosen and picks an icon.
    EXPECT_EQ(archive.GetSelfHeadSpriteIndex(), -1);
    EXPECT_EQ(archive.GetSelfCountryCode(), "");
    EXPECT_FLOAT_EQ(archive.GetSensivityValue(), 0.5f);
    EXPECT_TRUE(archive.GetMusicIsOn());
    EXPECT_TRUE(archive.GetSoundIsOn());
    EXPECT_TRUE(archive.GetAutoShootIsOn());
    EXPECT_EQ(archive.GetBloodColor(), 2);
    EXPECT_EQ(archive.GetLastFreeLuckDrawDay(), -1);
    EXPECT_EQ(archive.GetLastSignTime(), 0);
    EXPECT_EQ(archive.GetSignCount(), 0);
    EXPECT_EQ(archive.GetIsRateUsFiveStars(), 0);
    EXPECT_EQ(archive.GetIsNeedDownLoadLeaderboard(), 0);
    EXPECT_EQ(archive.GetLocalSavedVersion(), 0);
    EXPECT_FALSE(ArchiveData::OpenPromotion);
    // GetSelfName and GetPlayCurrentHeadIcon have no place among the reads above, because both
    // write to the store on first use.
    EXPECT_TRUE(savetest::StoreSnapshot().empty()) << "reading writes nothing";
}

TEST_P(ArchiveDataTest, EverySetterWritesItsKeyAndValue) {
    struct Case {
        std::function<void()> set;
        std::string key;
        // Comparing two of these checks the held type along with the value, so a number saved as
        // text would fail.
        PreferenceValue stored;
    };
    // Negative coins, grenades and kits are stored as 0, but a sign count of -1 is stored as it
    // is. Switches become the ints 0 and 1. The sign time is kept as decimal text, since
    // 1735689600123 does not fit a 32-bit int.
    const Case cases[] = {
        {[&] { archive.SetPlayerMoney(120); }, "PlayerMoney", 120},
        {[&] { archive.SetPlayerMoney(-5); }, "PlayerMoney", 0},
        {[&] { archive.SetHeadshotNum(3); }, "HeadshotNum", 3},
        {[&] { archive.SetKillNum(9); }, "KillNum", 9},
        {[&] { archive.SetGrenadeNum(-1); }, "VkShootGrenadeNum", 0},
        {[&] { archive.SetGrenadeNum(6); }, "VkShootGrenadeNum", 6},
        {[&] { archive.SetHealthNum(-7); }, "VkShootHealthNum", 0},
        {[&] { archive.SetMapLevel("ChooseMapBtn2", 14); }, "ChooseMapBtn2", 14},
        {[&] { archive.SetADUnLockMap("ChooseMapBtn3", 1); }, "IsADUnLockMapss_ChooseMapBtn3", 1},
        {[&] { archive.SetIsUnLockedNum("ChooseMapBtn4", 1); }, "IsCostMapss_ChooseMapBtn4", 1},
        {[&] { archive.SetChooseMapName("ChooseMapBtn2"); }, "ChooseMapName",
         std::string("ChooseMapBtn2")},
        {[&] { archive.SetFirstWeaponIndex(3); }, "FirstWeapon", 3},
        {[&] { archive.SetPlayerTryWeaponName("Hornet SMG"); }, "TryWeaponString",
         std::string("Hornet SMG")},
        {[&] { archive.SetSelfName("Ann"); }, "SelfName", std::string("Ann")},
        {[&] { archive.SetSelfCountryCode("PT"); }, "SelfCountryCode", std::string("PT")},
        {[&] { archive.SetSensivityValue(0.25f); }, "Sensivity", 0.25f},
        {[&] { archive.SetMusicIsOn(false); }, "IsMusicOn", 0},
        {[&] { archive.SetSoundIsOn(true); }, "IsSoundOn", 1},
        {[&] { archive.SetAutoShootIsOn(false); }, "IsShootOn", 0},
        {[&] { archive.SetBloodColor(0); }, "BloodColor", 0},
        {[&] { archive.SetLastFreeLuckDrawDay(17); }, "FreeLuckDrawDay", 17},
        {[&] { archive.SetLastSignTime(1735689600123); }, "SevenSignTime",
         std::string("1735689600123")},
        {[&] { archive.SetSignCount(-1); }, "SevenSignCount", -1},
        {[&] { archive.SetIsRateUsFiveStars(1); }, "isRated", 1},
        {[&] { archive.SetIsNeedDownLoadLeaderboard(1); }, "IsNeedDownLoadLeaderboard", 1},
        {[&] { archive.SetLocalSavedVersion(12); }, "SavedDataVersion", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Without this, the entries of earlier cases would stay in the snapshot and the
        // single-entry check below would fail.
        PlayerPrefs::DeleteAll();
        c.set();
        auto entries = savetest::StoreSnapshot();
        // Only a value the cloud record carries may also raise the data version (exactly when
        // it changes, tested below).
        if (c.key != "SavedDataVersion") {
            // Removes the version entry only if it is the int 1, a single raise from the empty
            // store. A double raise to 2, or a version of another type, stays in the list and
            // fails the size check.
            const auto raised = std::erase_if(entries, [](const auto& entry) {
                const int* version = std::get_if<int>(&entry.second);
                return entry.first == "SavedDataVersion" && version != nullptr && *version == 1;
            });
            // The check goes one way: a raise requires a record key, but a record key need not
            // have caused a raise. Setting -5 coins stores 0, which equals the default, so nothing
            // changed.
            EXPECT_TRUE(raised == 0 || GamePlayData::IsRecordKey(c.key));
        }
        // Stops the test on a wrong count, because the next lines index entry 0.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].first, c.key);
        EXPECT_EQ(entries[0].second, c.stored);
    }
}

TEST_P(ArchiveDataTest, ChangingAValueTheCloudRecordCarriesRaisesTheVersionOnce) {
    FakePlayerDataBackend backend(false);
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> same;  // writes the value already held
    };
    // The store is not cleared between cases, which works because each one uses a different key
    // and a value other than its default. The kits row shows that values are compared after
    // clamping: with 0 held, -3 also becomes 0 and is no change.
    const Case cases[] = {
        {"coins", [&] { archive.SetPlayerMoney(5); }, [&] { archive.SetPlayerMoney(5); }},
        {"headshots", [&] { archive.SetHeadshotNum(2); }, [&] { archive.SetHeadshotNum(2); }},
        {"kills", [&] { archive.SetKillNum(7); }, [&] { archive.SetKillNum(7); }},
        {"grenades", [&] { archive.SetGrenadeNum(4); }, [&] { archive.SetGrenadeNum(4); }},
        {"kits", [&] { archive.SetHealthNum(0); }, [&] { archive.SetHealthNum(-3); }},
        {"map level", [&] { archive.SetMapLevel("ChooseMapBtn3", 8); },
         [&] { archive.SetMapLevel("ChooseMapBtn3", 8); }},
        {"video unlock", [&] { archive.SetADUnLockMap("ChooseMapBtn2", 1); },
         [&] { archive.SetADUnLockMap("ChooseMapBtn2", 1); }},
        {"head icon", [&] { archive.SetSelfHeadSpriteIndex(50002); },
         [&] { archive.SetSelfHeadSpriteIndex(50002); }},
        {"leaderboard flag", [&] { archive.SetIsNeedDownLoadLeaderboard(1); },
         [&] { archive.SetIsNeedDownLoadLeaderboard(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the counter directly, so one raise shows as 7 and a second one would show as 8.
        archive.SetLocalSavedVersion(6);
        c.change();
        EXPECT_EQ(archive.GetLocalSavedVersion(), 7);
        c.same();
        EXPECT_EQ(archive.GetLocalSavedVersion(), 7) << "writing the value held is no change";
    }

    // Defaults are values held too: a fresh store written with them stays at version 0.
    PlayerPrefs::DeleteAll();
    // Creating a key that was missing is not a change in itself; what counts is whether the
    // getter's answer would differ.
    archive.SetGrenadeNum(1);
    archive.SetHealthNum(1);
    archive.SetMapLevel("ChooseMapBtn1", 1);
    archive.SetPlayerMoney(0);
    EXPECT_EQ(archive.GetLocalSavedVersion(), 0);

    // Values the record does not carry leave the version alone.
    archive.SetSensivityValue(0.9f);
    archive.SetSignCount(3);
    archive.SetLastFreeLuckDrawDay(12);
    // Unlike the flag behind SetADUnLockMap, this unlock flag is not part of the record.
    archive.SetIsUnLockedNum("ChooseMapBtn2", 1);
    EXPECT_EQ(archive.GetLocalSavedVersion(), 0);
}

TEST_P(ArchiveDataTest, TheFirstRandomHeadIconIsNoChangeOfTheRecord) {
    savetest::InstallPlayerDataTables();
    FakePlayerDataBackend backend;
    // The pick stores the id and sends it to the backend just as SetSelfHeadSpriteIndex does, but
    // must not raise the version, which that setter does.
    const int picked = archive.GetPlayCurrentHeadIcon();
    EXPECT_GT(picked, 50000);
    EXPECT_EQ(archive.GetSelfHeadSpriteIndex(), picked);
    EXPECT_EQ(backend.avatarUrls, std::vector<std::string>{std::to_string(picked)});
    EXPECT_EQ(archive.GetLocalSavedVersion(), 0)
        << "a fresh install must still take the account's record at its first login";
}

TEST_P(ArchiveDataTest, ValuesReadBackAsStored) {
    // Lies outside the 32-bit range, so a narrowing anywhere between setter and getter would show.
    archive.SetLastSignTime(-9000000000LL);
    EXPECT_EQ(archive.GetLastSignTime(), -9000000000LL);
    archive.SetBloodColor(0);
    // The store holds 0 here, yet the getter answers 2, the same as for a missing key. Stored and
    // read values may differ for this setting.
    EXPECT_EQ(archive.GetBloodColor(), 2);
    archive.SetMusicIsOn(false);
    EXPECT_FALSE(archive.GetMusicIsOn());
    // Booleans are true only for exactly 1.
    PlayerPrefs::SetInt("IsSoundOn", 2);
    EXPECT_FALSE(archive.GetSoundIsOn());
    // A sign-in stamp that is not a number reads as 0 instead of failing.
    PlayerPrefs::SetString("SevenSignTime", "12ab");
    // A parse that stopped at the first letter would give 12, so the text has to be numeric to its
    // end.
    EXPECT_EQ(archive.GetLastSignTime(), 0);
}

TEST(ArchiveData, PromotionSwitchIsInMemoryAndOffAfterAReset) {
    ArchiveData::OpenPromotion = true;
    EXPECT_TRUE(savetest::StoreSnapshot().empty());
    // The switch leaves no entry behind, so clearing the store could not turn it off; the process
    // reset has to do it.
    platform::engine::Process::Reset();
    EXPECT_FALSE(ArchiveData::OpenPromotion);
}

TEST_P(ArchiveDataTest, GenericAccessPassesStraightThrough) {
    archive.SetLocalArchiveData("a", 4);
    archive.SetLocalArchiveData("b", 1.5f);
    archive.SetLocalArchiveData("c", "text");
    // The type of the default decides which type is read back, so it has to match the type that
    // was written.
    EXPECT_EQ(archive.GetLocalArchiveData("a", 0), 4);
    EXPECT_FLOAT_EQ(archive.GetLocalArchiveData("b", 0.0f), 1.5f);
    EXPECT_EQ(archive.GetLocalArchiveData("c", ""), "text");
    EXPECT_EQ(archive.GetLocalArchiveData("absent", 7), 7);
    archive.DeletePrefsValue("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
}

// [SECTION] Coins

TEST_P(ArchiveDataTest, UseMoneyClampsRaisesTheOldBalanceAndBumpsTheVersion) {
    // UseMoney subtracts, so a negative amount pays in: 300 - (-1000) = 1300, while 300 - 500
    // would be -200 and ends at 0. In the saturating rows, 2147483000 + 1000 would pass
    // 2147483647, and -5 - 2147483647 would fall below the smallest int.
    struct Case {
        int balance;
        int use;
        int after;
    };
    // Kept across the cases because the store is not cleared between them; five changes take it to
    // 5.
    int version = 0;
    // The last two saturate instead of wrapping; a negative balance can only come from the
    // store itself.
    for (const Case c : {Case{300, 500, 0}, Case{300, -1000, 1300}, Case{300, 300, 0},
                         Case{2147483000, -1000, 2147483647}, Case{-5, 2147483647, 0}}) {
        SCOPED_TRACE(c.use);
        // Goes around SetPlayerMoney, which would clamp -5 to 0 and raise the version on its own.
        PlayerPrefs::SetInt("PlayerMoney", c.balance);
        savetest::EventRecorder recorder;
        archive.UseMoney(c.use);
        EXPECT_EQ(archive.GetPlayerMoney(), c.after);
        // The event carries the balance from before the change, so a listener that wants the new
        // one has to ask the archive.
        EXPECT_EQ(recorder.events,
                  std::vector<std::string>{"ON_MONEYNUM_CHANGED:" + std::to_string(c.balance)});
        EXPECT_EQ(archive.GetLocalSavedVersion(), ++version);
    }
}

TEST_P(ArchiveDataTest, OfflineCoinChangesRaiseTheVersionButUploadNothing) {
    FakePlayerDataBackend backend(false);
    // The balance goes from 0 to 50 and then to 30, two changes and so two raises.
    archive.UseMoney(-50);
    archive.UseMoney(20);
    EXPECT_EQ(archive.GetLocalSavedVersion(), 2);
    EXPECT_TRUE(backend.uploads.empty());
}

// [SECTION] Rewards

class RewardTest : public ArchiveDataTest {
protected:
    // The store comes first, since the head icon set at the end is written to it. A failed ASSERT
    // here keeps the test body from running with a half-built catalogue.
    void SetUp() override {
        ArchiveDataTest::SetUp();
        savetest::InstallPlayerDataTables();
        manager = platform::engine::GameObject::Create("Weapons")->AddComponent<WeaponManager>();
        ASSERT_TRUE(manager->LoadCatalogue(savetest::ReadResource("Weapons/WeaponCatalogue.json")));
        manager->InitWeapon();
        // An id from 50000 up counts as chosen, so GetPlayCurrentHeadIcon would not draw one and
        // write to the store in mid-test.
        archive.SetSelfHeadSpriteIndex(50001);
    }
    // Belongs to its GameObject, not to the fixture, and must not be used once a test has
    // destroyed that object.
    WeaponManager* manager = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Stores, RewardTest,
                         testing::Values(savetest::StoreKind::Memory, savetest::StoreKind::Sqlite),
                         savetest::StoreKindName);

// The item table turns an award's id into a type, and the type decides what is paid: 1001 gives
// coins, 1002 kits, 1003 grenades and 1004 a weapon. The version runs on through the test, so the
// order of the awards matters to the numbers expected.
TEST_P(RewardTest, PaysEachItemType) {
    FakePlayerDataBackend backend;
    archive.SetPlayerMoney(100);
    savetest::EventRecorder recorder;

    // The icon set in SetUp and the 100 coins have already raised the version; from 0 the raises
    // of the awards can be counted.
    archive.SetLocalSavedVersion(0);
    archive.GetReward({1001, 250});
    EXPECT_EQ(archive.GetPlayerMoney(), 350);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"ON_MONEYNUM_CHANGED:100"});
    EXPECT_EQ(archive.GetLocalSavedVersion(), 1);

    // Kits and grenades are kept by the next login's merge like coins.
    archive.GetReward({1002, 2});
    // The default of 1 counts as held, so 1 + 2 = 3 kits, and below 1 + 4 = 5 grenades.
    EXPECT_EQ(archive.GetHealthNum(), 3);
    EXPECT_EQ(archive.GetLocalSavedVersion(), 2);
    archive.GetReward({1003, 4});
    EXPECT_EQ(archive.GetGrenadeNum(), 5);
    EXPECT_EQ(archive.GetLocalSavedVersion(), 3);

    WeaponItem* hornet = manager->FindByDisplayName("Hornet SMG");
    ASSERT_NE(hornet, nullptr);
    // If the weapon were owned already, the award would change nothing and the checks after it
    // would prove nothing.
    ASSERT_FALSE(hornet->owned);
    archive.GetReward({1004, 1});
    EXPECT_TRUE(hornet->owned);
    EXPECT_EQ(PlayerPrefs::GetString("weapon"), manager->WeaponString());
    // Position 3 of the saved string is this weapon's ownership flag, with '1' for owned.
    EXPECT_EQ(PlayerPrefs::GetString("weapon")[3], '1');
    // A count of 1 also shows that the coin, kit and grenade awards before it uploaded nothing.
    ASSERT_EQ(backend.uploads.size(), 1u) << "a weapon reward saves the catalogue with upload";
    // One raise for the changed ownership, one for the upload.
    EXPECT_EQ(nlohmann::json::parse(backend.uploads[0].second)["SavedDataVersion"], 5);

    // Huge counts saturate at the int range instead of wrapping.
    archive.SetGrenadeNum(2147483600);
    // 2147483600 + 1000 would be 2147484600, beyond the largest int, so the count stops at
    // 2147483647.
    archive.GetReward({1003, 1000});
    EXPECT_EQ(archive.GetGrenadeNum(), 2147483647);
    // The smallest int has no positive counterpart, so negating it as an int on the way to a
    // subtraction would overflow. As an award it takes coins away, and the 350 held end at 0.
    archive.GetReward({1001, -2147483647 - 1});
    EXPECT_EQ(archive.GetPlayerMoney(), 0);
}

TEST_P(RewardTest, RewardsThatMatchNothingPayNothing) {
    FakePlayerDataBackend backend;
    struct Case {
        const char* what;
        Award award;
    };
    for (const Case c :
         {Case{"id not in the item table", {9999, 10}}, Case{"type outside 1 to 4", {1006, 10}},
          Case{"weapon not in the catalogue", {1005, 1}}}) {
        SCOPED_TRACE(c.what);
        // Comparing the whole store also catches a version raise or a stray key, not just a
        // changed balance.
        const auto before = savetest::StoreSnapshot();
        // Ownership also lives in the catalogue in memory, which the store snapshot does not
        // cover.
        const std::string owned = manager->WeaponString();
        archive.GetReward(c.award);
        EXPECT_EQ(savetest::StoreSnapshot(), before);
        EXPECT_EQ(manager->WeaponString(), owned);
        EXPECT_TRUE(backend.uploads.empty());
    }
}

TEST_P(RewardTest, WeaponRewardWithoutACatalogueIsIgnored) {
    platform::engine::Object::DestroyImmediate(&manager->gameObject());
    // Confirms the precondition, since with a live manager the award would find its weapon and pay
    // it.
    ASSERT_EQ(WeaponManager::Instance, nullptr);
    const auto before = savetest::StoreSnapshot();
    archive.GetReward({1004, 1});
    EXPECT_EQ(savetest::StoreSnapshot(), before);
}

// [SECTION] Profile

TEST_P(ArchiveDataTest, HeadIconIsPickedWhileUnchosenAndKeptAbove49999) {
    savetest::InstallPlayerDataTables();
    FakePlayerDataBackend backend;
    // All three lie below 50000 and are replaced; 49999 is the last such value, and 50000, tested
    // after the loop, is the first one kept.
    for (const int stored : {-1, 1, 49999}) {
        SCOPED_TRACE(stored);
        PlayerPrefs::SetInt("SelfHeadIndex", stored);
        // The backend outlives the loop pass, so addresses from the previous pass would otherwise
        // be counted again.
        backend.avatarUrls.clear();
        const int picked = archive.GetPlayCurrentHeadIcon();
        EXPECT_TRUE(picked >= 50001 && picked <= 50003) << picked;
        EXPECT_EQ(archive.GetSelfHeadSpriteIndex(), picked);
        EXPECT_EQ(backend.avatarUrls, std::vector<std::string>{std::to_string(picked)});
        EXPECT_EQ(archive.GetPlayCurrentHeadIcon(), picked) << "kept once chosen";
    }
    PlayerPrefs::SetInt("SelfHeadIndex", 50000);
    backend.avatarUrls.clear();
    // Kept although the picks above run from 50001 to 50003: the test is on the size of the id,
    // not on its being a row that can be drawn.
    EXPECT_EQ(archive.GetPlayCurrentHeadIcon(), 50000);
    EXPECT_TRUE(backend.avatarUrls.empty());
}

TEST_P(ArchiveDataTest, HeadIconPickFollowsTheSeededGenerator) {
    savetest::InstallPlayerDataTables();
    const auto icons = DictManager::GetList<config::headicon::HeadIconInfo>();
    ASSERT_NE(icons, nullptr);
    // The rows the seeded generator names, one draw over the table per pick.
    platform::engine::Random::InitState(7);
    std::vector<int> expected;
    for (int i = 0; i < 12; ++i) {
        expected.push_back(icons->ReadAt(platform::engine::Random::Range(0, icons->Count()))->id);
    }
    ASSERT_GT(std::set<int>(expected.begin(), expected.end()).size(), 1u)
        << "a sequence that names one row could not tell a pick of row 0 from the generator's";

    // The same seed rewinds the generator. The picks match only if each call makes exactly one
    // draw over the same range; an extra draw would shift the ones after it.
    platform::engine::Random::InitState(7);
    std::vector<int> picks;
    for (int i = 0; i < 12; ++i) {
        // Without this, the second pass would return the icon kept from the first and draw
        // nothing.
        PlayerPrefs::DeleteKey("SelfHeadIndex");
        picks.push_back(archive.GetPlayCurrentHeadIcon());
    }
    EXPECT_EQ(picks, expected);
}

TEST_P(ArchiveDataTest, HeadIconWithAnEmptyTableKeepsTheStoredId) {
    LogCapture log;
    // No tables are installed in this test, so there is no row to pick. The call answers with the
    // unset id and a warning and stores nothing, which leaves a later call free to pick once the
    // table is there.
    EXPECT_EQ(archive.GetPlayCurrentHeadIcon(), -1);
    EXPECT_EQ(log.Messages(LogLevel::Warning).size(), 1u);
    EXPECT_FALSE(PlayerPrefs::HasKey("SelfHeadIndex"));
}

TEST_P(ArchiveDataTest, HeadIndexSetterUploadsTheAvatarAddress) {
    FakePlayerDataBackend backend;
    archive.SetSelfHeadSpriteIndex(50004);
    EXPECT_EQ(archive.GetSelfHeadSpriteIndex(), 50004);
    // The address is the id as decimal text. The setter works without the icon table, which is not
    // installed here.
    EXPECT_EQ(backend.avatarUrls, std::vector<std::string>{"50004"});
}

TEST_P(ArchiveDataTest, SelfNameIsGeneratedOnceWhenEmpty) {
    // This read also writes: it makes up a name and stores it, so that later reads give the same
    // one.
    const std::string name = archive.GetSelfName();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It has to stop the test on failure because the next line cuts off those six characters.
    ASSERT_EQ(name.rfind("Player", 0), 0u) << name;
    const int number = std::stoi(name.substr(6));
    EXPECT_TRUE(number >= 1000 && number <= 9999) << name;
    // The number parser ignores trailing text, so "Player1234x" would pass the range check;
    // rebuilding the name catches that.
    EXPECT_EQ(name, "Player" + std::to_string(number));
    EXPECT_EQ(PlayerPrefs::GetString("SelfName"), name);
    EXPECT_EQ(archive.GetSelfName(), name);
    archive.SetSelfName("Zed");
    EXPECT_EQ(archive.GetSelfName(), "Zed");
}

// [SECTION] Durable store

TEST(ArchiveData, ProgressSurvivesReopeningTheSqliteStore) {
    ArchiveData& archive = ArchiveData::GetInstance();
    // The process id keeps test runs at the same time out of each other's folder, and the removal
    // below clears what an earlier process with the same id may have left.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("waveshot-save-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string recordBefore;
    {
        PlayerPrefs::Install(std::make_shared<platform::engine::SqlitePreferenceStore>(folder));
        archive.UseMoney(-700);
        archive.SetMapLevel("ChooseMapBtn1", 9);
        archive.SetSensivityValue(0.75f);
        archive.SetSelfName("Ann");
        archive.SetSelfHeadSpriteIndex(50002);
        archive.SetLastSignTime(1735689600123);
        PlayerPrefs::SetString("weapon", "1110000000");
        // Built while the SQLite store is still in use, since the text is made from the stored
        // values.
        recordBefore = GamePlayData::BuildCloudDataText(archive.GetLocalSavedVersion());
        // Drops the store, so the second one opened on the folder has to find the values on disk
        // and not in a live object.
        PlayerPrefs::Install(nullptr);
    }
    EXPECT_EQ(archive.GetPlayerMoney(), 0) << "the memory store is in use again";

    PlayerPrefs::Install(std::make_shared<platform::engine::SqlitePreferenceStore>(folder));
    EXPECT_EQ(archive.GetPlayerMoney(), 700);
    // Speed, name and sign time were written too, but they do not raise the version.
    EXPECT_EQ(archive.GetLocalSavedVersion(), 3) << "coins, map level and head icon";
    EXPECT_EQ(archive.GetMapLevel("ChooseMapBtn1"), 9);
    EXPECT_FLOAT_EQ(archive.GetSensivityValue(), 0.75f);
    EXPECT_EQ(archive.GetSelfName(), "Ann");
    EXPECT_EQ(archive.GetLastSignTime(), 1735689600123);
    // Comparing the full text covers the weapon string and the head icon as well, which are not
    // read back one by one.
    EXPECT_EQ(GamePlayData::BuildCloudDataText(archive.GetLocalSavedVersion()), recordBefore);
    // The store has to be let go before its folder is removed, as it may still hold the database
    // file open.
    PlayerPrefs::Install(nullptr);
    std::filesystem::remove_all(folder);
}

}  // namespace

}  // namespace archive_data_test
