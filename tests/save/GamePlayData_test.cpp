#include "save/GamePlayData.h"

#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "save/ArchiveData.h"
#include "save/WeaponManager.h"
#include "tests/save/FakePlayerDataBackend.h"
#include "tests/save/SaveTestSupport.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"

using platform::engine::LogCapture;
using platform::engine::LogLevel;
using platform::engine::PlayerPrefs;

namespace {

const std::string kKey = "VKPlayerDataRudezu";

// Runs against the memory store and the SQLite store.
class GamePlayDataTest : public testing::TestWithParam<savetest::StoreKind> {
protected:
    void SetUp() override { store_.Install(GetParam()); }
    void TearDown() override { store_.Finish(); }

    ArchiveData& archive = ArchiveData::GetInstance();

    // A device with some progress: every field differs from the records used below.
    void SeedDevice(int version) {
        PlayerPrefs::SetString("weapon", "1100000000");
        archive.SetPlayerMoney(300);
        for (int map = 1; map <= 4; ++map) {
            archive.SetMapLevel("ChooseMapBtn" + std::to_string(map), 4 + map);
        }
        archive.SetADUnLockMap("ChooseMapBtn4", 1);
        archive.SetHeadshotNum(1);
        archive.SetKillNum(2);
        archive.SetSelfHeadSpriteIndex(50002);
        archive.SetIsNeedDownLoadLeaderboard(0);
        archive.SetGrenadeNum(4);
        archive.SetHealthNum(5);
        archive.SetLocalSavedVersion(version);
    }

    static nlohmann::json Record(int version) {
        return {{"SavedDataVersion", version},
                {"Weapon", "1111100000"},
                {"PlayerMoney", 9000},
                {"PlayerMapLevel", "12,9,3,2"},
                {"MapIsUnlocked", "1,1,0,0"},
                {"HeadshotNum", 70},
                {"KillNum", 420},
                {"HeadIndex", 50007},
                {"IsNeedDownLoadLeaderboard", 1},
                {"Grenade", 11},
                {"Health", 12}};
    }

    static std::map<std::string, std::string> Download(const std::string& text) {
        return {{"OtherKey", "x"}, {kKey, text}};
    }

private:
    savetest::InstalledStore store_;
};

INSTANTIATE_TEST_SUITE_P(Stores, GamePlayDataTest,
                         testing::Values(savetest::StoreKind::Memory, savetest::StoreKind::Sqlite),
                         savetest::StoreKindName);

// [SECTION] The record text

TEST_P(GamePlayDataTest, UploadedRecordMatchesTheLayoutByteForByte) {
    FakePlayerDataBackend backend;
    PlayerPrefs::SetString("weapon", "1110000000");
    archive.SetPlayerMoney(1300);
    archive.SetMapLevel("ChooseMapBtn1", 12);
    archive.SetADUnLockMap("ChooseMapBtn2", 1);
    archive.SetHeadshotNum(7);
    archive.SetKillNum(42);
    archive.SetSelfHeadSpriteIndex(50003);
    archive.SetIsNeedDownLoadLeaderboard(1);
    archive.SetGrenadeNum(3);
    archive.SetHealthNum(2);
    archive.SetLocalSavedVersion(4);

    GamePlayData::SaveCloudData();

    ASSERT_EQ(backend.uploads.size(), 1u);
    EXPECT_EQ(backend.uploads[0].first, kKey);
    EXPECT_EQ(backend.uploads[0].second,
              "{\"SavedDataVersion\":5, \"Weapon\":\"1110000000\",\"PlayerMoney\":1300, "
              "\"PlayerMapLevel\":\"12,1,1,1\", \"MapIsUnlocked\":\"0,1,0,0\",\"HeadshotNum\":7,"
              "\"KillNum\":42,\"HeadIndex\":50003,\"IsNeedDownLoadLeaderboard\":1,\"Grenade\":3,"
              "\"Health\":2}");
    EXPECT_EQ(archive.GetLocalSavedVersion(), 5);
}

TEST_P(GamePlayDataTest, FirstUploadOfAFreshInstallCarriesVersionOne) {
    savetest::InstallPlayerDataTables();
    FakePlayerDataBackend backend;
    GamePlayData::SaveCloudData();
    ASSERT_EQ(backend.uploads.size(), 1u);
    const auto record = nlohmann::json::parse(backend.uploads[0].second);
    EXPECT_EQ(record["SavedDataVersion"], 1);
    EXPECT_EQ(record["Weapon"], "");
    EXPECT_EQ(record["PlayerMoney"], 0);
    EXPECT_EQ(record["PlayerMapLevel"], "1,1,1,1");
    EXPECT_EQ(record["MapIsUnlocked"], "0,0,0,0");
    EXPECT_EQ(record["Grenade"], 1);
    EXPECT_EQ(record["Health"], 1);
    EXPECT_EQ(archive.GetLocalSavedVersion(), 1);
    // No head icon yet: one is picked from the table, stored and sent as the avatar.
    const int head = archive.GetSelfHeadSpriteIndex();
    EXPECT_GE(head, 50001);
    EXPECT_LE(head, 50003);
    EXPECT_EQ(record["HeadIndex"], head);
    EXPECT_EQ(backend.avatarUrls, std::vector<std::string>{std::to_string(head)});
}

TEST_P(GamePlayDataTest, UploadIsRefusedBeforeTheFirstDownload) {
    struct Case {
        const char* what;
        bool backendExists;
    };
    for (const Case c : {Case{"no backend manager", false}, Case{"not downloaded yet", true}}) {
        SCOPED_TRACE(c.what);
        archive.SetSelfHeadSpriteIndex(50001);
        archive.SetLocalSavedVersion(3);
        std::optional<FakePlayerDataBackend> backend;
        if (c.backendExists) {
            backend.emplace(false);
        }
        LogCapture log;
        GamePlayData::SaveCloudData();
        EXPECT_TRUE(log.Contains(LogLevel::Log, "Cannot Upload Data"));
        EXPECT_EQ(archive.GetLocalSavedVersion(), 3);
        if (backend) {
            EXPECT_TRUE(backend->uploads.empty());
        }
    }
}

TEST_P(GamePlayDataTest, StoredTextThatNeedsEscapingStillMakesValidJsonThatMergesBack) {
    FakePlayerDataBackend backend;
    const std::string odd = "11\"0\\1\n\x01 \xE4\xB8\x96";
    PlayerPrefs::SetString("weapon", odd);
    archive.SetSelfHeadSpriteIndex(50001);
    GamePlayData::SaveCloudData();
    ASSERT_EQ(backend.uploads.size(), 1u);
    const auto record = nlohmann::json::parse(backend.uploads[0].second, nullptr, false);
    ASSERT_FALSE(record.is_discarded()) << backend.uploads[0].second;
    EXPECT_EQ(record["Weapon"], odd);

    PlayerPrefs::SetString("weapon", "0");
    GamePlayData::DealBackendSavedData(Download(backend.uploads[0].second));
    EXPECT_EQ(PlayerPrefs::GetString("weapon"), odd);
}

// [SECTION] The merge

TEST_P(GamePlayDataTest, NoRecordOnTheBackendUploadsTheDevice) {
    for (const auto& result : {std::map<std::string, std::string>{},
                               std::map<std::string, std::string>{{"OtherKey", "{}"}}}) {
        FakePlayerDataBackend backend;
        SeedDevice(2);
        LogCapture log;
        GamePlayData::DealBackendSavedData(result);
        EXPECT_TRUE(log.Contains(LogLevel::Log, "SavedData" + std::string(40, ' ') + "1"));
        ASSERT_EQ(backend.uploads.size(), 1u);
        EXPECT_EQ(nlohmann::json::parse(backend.uploads[0].second)["PlayerMoney"], 300);
        EXPECT_EQ(archive.GetLocalSavedVersion(), 3);
    }
}

TEST_P(GamePlayDataTest, NewerRecordReplacesEveryFieldAndRaisesTheFourEvents) {
    FakePlayerDataBackend backend;
    savetest::EventRecorder recorder;
    LogCapture log;

    GamePlayData::DealBackendSavedData(Download(Record(5).dump()));

    EXPECT_EQ(PlayerPrefs::GetString("weapon"), "1111100000");
    EXPECT_EQ(archive.GetPlayerMoney(), 9000);
    const int levels[] = {12, 9, 3, 2};
    const int unlocks[] = {1, 1, 0, 0};
    for (int map = 1; map <= 4; ++map) {
        const std::string name = "ChooseMapBtn" + std::to_string(map);
        EXPECT_EQ(archive.GetMapLevel(name), levels[map - 1]) << name;
        EXPECT_EQ(archive.GetADUnLockMap(name), unlocks[map - 1]) << name;
    }
    EXPECT_EQ(archive.GetHeadshotNum(), 70);
    EXPECT_EQ(archive.GetKillNum(), 420);
    EXPECT_EQ(archive.GetSelfHeadSpriteIndex(), 50007);
    EXPECT_EQ(backend.avatarUrls, std::vector<std::string>{"50007"});
    EXPECT_EQ(archive.GetIsNeedDownLoadLeaderboard(), 1);
    EXPECT_EQ(archive.GetGrenadeNum(), 11);
    EXPECT_EQ(archive.GetHealthNum(), 12);
    EXPECT_EQ(archive.GetLocalSavedVersion(), 5);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"On_OnSelfInfoChanged", "On_Unlock_Num_Changed",
                                        "On_OnUnlockMapByCost", "ON_MONEYNUM_CHANGED:0"}));
    EXPECT_TRUE(backend.uploads.empty());
    EXPECT_TRUE(
        log.Contains(LogLevel::Log, "DealBackendSavedData    DealBackendSavedData     " + kKey));
    EXPECT_TRUE(
        log.Contains(LogLevel::Log, "DealBackendSavedData localVersion 0   savedVersion  5"));
    EXPECT_TRUE(log.Contains(LogLevel::Log, "12,9,3,2  mapLevels"));
    EXPECT_TRUE(log.Contains(LogLevel::Log, "1,1,0,0  maplocks"));
}

TEST_P(GamePlayDataTest, OlderRecordLeavesTheDeviceAndUploadsItsNextVersion) {
    FakePlayerDataBackend backend;
    SeedDevice(7);
    const auto before = savetest::StoreSnapshot();
    savetest::EventRecorder recorder;

    GamePlayData::DealBackendSavedData(Download(Record(5).dump()));

    ASSERT_EQ(backend.uploads.size(), 1u);
    const auto uploaded = nlohmann::json::parse(backend.uploads[0].second);
    EXPECT_EQ(uploaded["SavedDataVersion"], 8);
    EXPECT_EQ(uploaded["PlayerMoney"], 300);
    EXPECT_EQ(archive.GetLocalSavedVersion(), 8);
    auto after = savetest::StoreSnapshot();
    std::erase_if(after, [](const auto& entry) { return entry.first == "SavedDataVersion"; });
    auto expected = before;
    std::erase_if(expected, [](const auto& entry) { return entry.first == "SavedDataVersion"; });
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_P(GamePlayDataTest, RecordOfTheSameVersionWins) {
    FakePlayerDataBackend backend;
    SeedDevice(5);
    GamePlayData::DealBackendSavedData(Download(Record(5).dump()));
    EXPECT_EQ(archive.GetPlayerMoney(), 9000);
    EXPECT_TRUE(backend.uploads.empty());
}

TEST_P(GamePlayDataTest, ListPiecesThatDoNotParseAreSkippedWithoutUsingUpAMap) {
    FakePlayerDataBackend backend;
    SeedDevice(0);  // maps 1..4 at levels 5, 6, 7, 8
    auto record = Record(1);
    record["PlayerMapLevel"] = "12,x,3";
    record["MapIsUnlocked"] = ",1, ,0";
    GamePlayData::DealBackendSavedData(Download(record.dump()));
    EXPECT_EQ(archive.GetMapLevel("ChooseMapBtn1"), 12);
    EXPECT_EQ(archive.GetMapLevel("ChooseMapBtn2"), 3);
    EXPECT_EQ(archive.GetMapLevel("ChooseMapBtn3"), 7);
    EXPECT_EQ(archive.GetMapLevel("ChooseMapBtn4"), 8);
    EXPECT_EQ(archive.GetADUnLockMap("ChooseMapBtn1"), 1);
    EXPECT_EQ(archive.GetADUnLockMap("ChooseMapBtn2"), 0);
    EXPECT_EQ(archive.GetADUnLockMap("ChooseMapBtn4"), 1);  // kept
}

TEST_P(GamePlayDataTest, NumbersWrittenAsTextAreAccepted) {
    FakePlayerDataBackend backend;
    auto record = Record(6);
    record["SavedDataVersion"] = "6";
    record["PlayerMoney"] = " 77 ";
    GamePlayData::DealBackendSavedData(Download(record.dump()));
    EXPECT_EQ(archive.GetLocalSavedVersion(), 6);
    EXPECT_EQ(archive.GetPlayerMoney(), 77);
}

TEST_P(GamePlayDataTest, BadRecordChangesNothingAndIsLogged) {
    const auto withField = [](const char* name, nlohmann::json value) {
        auto record = Record(9);
        record[name] = std::move(value);
        return record.dump();
    };
    const auto without = [](const char* name) {
        auto record = Record(9);
        record.erase(name);
        return record.dump();
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"not JSON", "{\"SavedDataVersion\":9, \"Weapon\":"},
        {"empty text", ""},
        {"an array", "[1,2,3]"},
        {"version not a number", withField("SavedDataVersion", "nine")},
        {"version fractional", withField("SavedDataVersion", 9.5)},
        {"version out of range", withField("SavedDataVersion", 4294967296LL)},
        {"money missing", without("PlayerMoney")},
        {"last field missing", without("Health")},
        {"weapon not text", withField("Weapon", 11111)},
        {"levels not text", withField("PlayerMapLevel", nlohmann::json::array({12, 1}))},
        {"head index null", withField("HeadIndex", nullptr)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlayerDataBackend backend;
        SeedDevice(2);
        backend.avatarUrls.clear();
        const auto before = savetest::StoreSnapshot();
        savetest::EventRecorder recorder;
        LogCapture log;

        GamePlayData::DealBackendSavedData(Download(c.text));

        EXPECT_EQ(savetest::StoreSnapshot(), before);
        EXPECT_TRUE(recorder.events.empty());
        EXPECT_TRUE(backend.uploads.empty());
        EXPECT_TRUE(backend.avatarUrls.empty());
        EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
    }
}

TEST_P(GamePlayDataTest, MergedOwnershipRebuildsTheLiveCatalogue) {
    FakePlayerDataBackend backend;
    auto* manager = platform::engine::GameObject::Create("Weapons")->AddComponent<WeaponManager>();
    ASSERT_TRUE(manager->LoadCatalogue(savetest::ReadResource("Weapons/WeaponCatalogue.json")));
    manager->InitWeapon();
    ASSERT_FALSE(manager->weapons[4].owned);

    auto record = Record(3);
    record["Weapon"] = "0010100001";
    GamePlayData::DealBackendSavedData(Download(record.dump()));

    EXPECT_TRUE(manager->weapons[0].owned);  // entries 0 and 1 are always owned
    EXPECT_TRUE(manager->weapons[1].owned);
    EXPECT_TRUE(manager->weapons[2].owned);
    EXPECT_FALSE(manager->weapons[3].owned);
    EXPECT_TRUE(manager->weapons[4].owned);
    EXPECT_TRUE(manager->weapons[9].owned);
}

}  // namespace
