/*
 * Drives both directions of the player data sync, upload and merge, against a fake backend. A test
 * seeds the device through ArchiveData and PlayerPrefs, then calls SaveCloudData, which sends the
 * record under the next version, or DealBackendSavedData, which gets the downloaded map. The merge
 * ends in one of three ways: the record replaces the device's values, the device's data is
 * uploaded over it, or both sides stay as they are. The tests tell these apart by the uploads the
 * fake collected, the stored version, the raised events and the log. The fake has to exist before
 * the call under test, because without a backend an upload is refused.
 */
#include "save/GamePlayData.h"

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "save/ArchiveData.h"
#include "save/WeaponManager.h"
#include "tests/save/FakePlayerDataBackend.h"
#include "tests/save/SaveTestSupport.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"

namespace game_play_data_test {

using platform::engine::LogCapture;
using platform::engine::LogLevel;
using platform::engine::PlayerPrefs;
using platform::engine::PreferenceValue;

namespace {

// Uploads are expected under this key, and Download() files the record under it.
const std::string kKey = "VKPlayerDataRudezu";

// Runs against the memory store and the SQLite store.
class GamePlayDataTest : public testing::TestWithParam<savetest::StoreKind> {
protected:
    void SetUp() override {
        store_.Install(GetParam());
        // What a record is checked against: head icons 50001 … 50003 and the shipped catalogue.
        savetest::InstallPlayerDataTables();
        catalogue = platform::engine::GameObject::Create("Weapons")->AddComponent<WeaponManager>();
        ASSERT_TRUE(
            catalogue->LoadCatalogue(savetest::ReadResource("Weapons/WeaponCatalogue.json")));
        // The ownership strings below are written for ten entries and one test reads weapons[9]. A
        // fatal failure in SetUp keeps the test body from running, so the tests can index without
        // checking.
        ASSERT_EQ(catalogue->weapons.size(), 10u);
    }
    void TearDown() override { store_.Finish(); }

    // Bound when the fixture is constructed, which is before SetUp installs the store. GoogleTest
    // builds a new fixture for each test, so the reference is fetched anew each time.
    ArchiveData& archive = ArchiveData::GetInstance();
    // Null until SetUp has run; the fixture never deletes it.
    WeaponManager* catalogue = nullptr;

    // A device with some progress: every field differs from the records used below.
    void SeedDevice(int version) {
        PlayerPrefs::SetString("weapon", "1100000000");
        archive.SetPlayerMoney(300);
        // Gives levels 5, 6, 7, 8, while Record() carries 12, 9, 3, 2, so a level read after a
        // merge shows which side it came from.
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
        // Set last, so the device ends at the requested version whatever the setters above do to
        // it. The merge tests depend on that exact number.
        archive.SetLocalSavedVersion(version);
    }

    // A complete record that the merge accepts. Tests change one field at a time, so a refusal has
    // a single cause. nlohmann::json keeps its keys sorted, so dump() does not give the order of
    // an upload, and the merge has to find fields by name.
    static nlohmann::json Record(int version) {
        return {{"SavedDataVersion", version},
                {"Weapon", "1111100000"},
                {"PlayerMoney", 9000},
                {"PlayerMapLevel", "12,9,3,2"},
                {"MapIsUnlocked", "1,1,0,0"},
                {"HeadshotNum", 70},
                {"KillNum", 420},
                {"HeadIndex", 50003},
                {"IsNeedDownLoadLeaderboard", 1},
                {"Grenade", 11},
                {"Health", 12}};
    }

    // The unrelated entry makes the merge pick its record by key and not take whatever comes
    // first.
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
    // Built without an argument, the fake lets uploads through; the refusal test passes false to
    // get one that still waits for its first download.
    FakePlayerDataBackend backend;
    PlayerPrefs::SetString("weapon", "1110000000");
    archive.SetPlayerMoney(1300);
    // Maps 2 to 4 get no level and maps 1, 3 and 4 no unlock flag, so the expected text also pins
    // the defaults: level 1 and flag 0.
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
    // Compared as raw text because the layout has a space after some commas and none after others,
    // which parsing would hide. The stored version 4 goes out as 5.
    EXPECT_EQ(backend.uploads[0].second,
              "{\"SavedDataVersion\":5, \"Weapon\":\"1110000000\",\"PlayerMoney\":1300, "
              "\"PlayerMapLevel\":\"12,1,1,1\", \"MapIsUnlocked\":\"0,1,0,0\",\"HeadshotNum\":7,"
              "\"KillNum\":42,\"HeadIndex\":50003,\"IsNeedDownLoadLeaderboard\":1,\"Grenade\":3,"
              "\"Health\":2}");
    // The version that was sent is stored as well, so the device and the backend end up level.
    EXPECT_EQ(archive.GetLocalSavedVersion(), 5);
}

TEST_P(GamePlayDataTest, FirstUploadOfAFreshInstallCarriesVersionOne) {
    savetest::InstallPlayerDataTables();
    FakePlayerDataBackend backend;
    GamePlayData::SaveCloudData();
    ASSERT_EQ(backend.uploads.size(), 1u);
    const auto record = nlohmann::json::parse(backend.uploads[0].second);
    // Nothing is stored yet, so the version goes from 0 to 1 and the other values are defaults.
    // They have to be values the merge accepts: a level of 0 would be refused, while an empty
    // Weapon is taken.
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
    // Any icon of the table may be picked, so the range is checked here, and then that the store,
    // the record and the avatar all carry the same one.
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
        // Optional, because the first case needs that no fake exists at all, not one that is idle.
        std::optional<FakePlayerDataBackend> backend;
        if (c.backendExists) {
            backend.emplace(false);
        }
        LogCapture log;
        GamePlayData::SaveCloudData();
        EXPECT_TRUE(log.Contains(LogLevel::Log, "Cannot Upload Data"));
        // A refused upload must not use up a version. Raised to 4, the device would outrank a
        // version 3 record on the backend and overwrite it at the next merge.
        EXPECT_EQ(archive.GetLocalSavedVersion(), 3);
        if (backend) {
            EXPECT_TRUE(backend->uploads.empty());
        }
    }
}

TEST_P(GamePlayDataTest, StoredTextThatNeedsEscapingStillMakesValidJson) {
    FakePlayerDataBackend backend;
    // The quote, the backslash, the line feed and the control byte need escaping in JSON; the
    // UTF-8 character at the end must come through unchanged.
    const std::string odd = "11\"0\\1\n\x01 \xE4\xB8\x96";
    PlayerPrefs::SetString("weapon", odd);
    archive.SetSelfHeadSpriteIndex(50001);
    GamePlayData::SaveCloudData();
    ASSERT_EQ(backend.uploads.size(), 1u);
    // Parsing without exceptions turns bad text into a discarded value, so the next line can print
    // the text that failed.
    const auto record = nlohmann::json::parse(backend.uploads[0].second, nullptr, false);
    ASSERT_FALSE(record.is_discarded()) << backend.uploads[0].second;
    EXPECT_EQ(record["Weapon"], odd);

    // Such a weapon string is not one the catalogue writes, so it does not come back.
    PlayerPrefs::SetString("weapon", "0");
    // The first upload raised the device from version 0 to 1 and the record carries 1 too. A sound
    // record would win that tie; this one is refused, and as it is not newer, the device's data is
    // uploaded over it, which makes the second upload.
    GamePlayData::DealBackendSavedData(Download(backend.uploads[0].second));
    EXPECT_EQ(PlayerPrefs::GetString("weapon"), "0");
    EXPECT_EQ(backend.uploads.size(), 2u);
}

// [SECTION] The merge

TEST_P(GamePlayDataTest, NoRecordOnTheBackendUploadsTheDevice) {
    // An empty download and one that holds only foreign keys both count as no record.
    for (const auto& result : {std::map<std::string, std::string>{},
                               std::map<std::string, std::string>{{"OtherKey", "{}"}}}) {
        FakePlayerDataBackend backend;
        // Seeded in each pass, because the upload of the first pass leaves the stored version at
        // 3.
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
    // The device is not seeded here, so it stands at version 0 and any stored record is newer. The
    // recorder is in place before the merge in order to see its events.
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
    EXPECT_EQ(archive.GetSelfHeadSpriteIndex(), 50003);
    EXPECT_EQ(backend.avatarUrls, std::vector<std::string>{"50003"});
    EXPECT_EQ(archive.GetIsNeedDownLoadLeaderboard(), 1);
    EXPECT_EQ(archive.GetGrenadeNum(), 11);
    EXPECT_EQ(archive.GetHealthNum(), 12);
    EXPECT_EQ(archive.GetLocalSavedVersion(), 5);
    // Comparing the whole list fixes the order and also that each event is raised once, however
    // many fields were replaced.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"On_OnSelfInfoChanged", "On_Unlock_Num_Changed",
                                        "On_OnUnlockMapByCost", "ON_MONEYNUM_CHANGED:0"}));
    // A record that was taken is not sent back: the device now stands at its version 5 and holds
    // the same data.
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
    // The next version is counted from the device's 7, not from the record's 5, so the upload
    // outranks the record it replaces.
    EXPECT_EQ(uploaded["SavedDataVersion"], 8);
    EXPECT_EQ(uploaded["PlayerMoney"], 300);
    EXPECT_EQ(archive.GetLocalSavedVersion(), 8);
    auto after = savetest::StoreSnapshot();
    // The upload raises the stored version from 7 to 8, which is the one change allowed here, so
    // that entry is left out on both sides of the comparison.
    std::erase_if(after, [](const auto& entry) { return entry.first == "SavedDataVersion"; });
    auto expected = before;
    std::erase_if(expected, [](const auto& entry) { return entry.first == "SavedDataVersion"; });
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_P(GamePlayDataTest, RecordOfTheSameVersionWins) {
    FakePlayerDataBackend backend;
    // A tie goes to the backend: with 5 on both sides the money becomes 9000 instead of staying at
    // the seeded 300, and nothing is uploaded.
    SeedDevice(5);
    GamePlayData::DealBackendSavedData(Download(Record(5).dump()));
    EXPECT_EQ(archive.GetPlayerMoney(), 9000);
    EXPECT_TRUE(backend.uploads.empty());
}

TEST_P(GamePlayDataTest, NumbersWrittenAsTextAreAccepted) {
    FakePlayerDataBackend backend;
    auto record = Record(6);
    // The version is text as well, so it has to be converted before it is compared with the
    // device's. Blanks around a number are ignored.
    record["SavedDataVersion"] = "6";
    record["PlayerMoney"] = " 77 ";
    GamePlayData::DealBackendSavedData(Download(record.dump()));
    EXPECT_EQ(archive.GetLocalSavedVersion(), 6);
    EXPECT_EQ(archive.GetPlayerMoney(), 77);
}

TEST_P(GamePlayDataTest, ValuesAtTheEdgesOfWhatTheGameWritesAreTaken) {
    FakePlayerDataBackend backend;
    // These values sit on the inner side of bounds whose outer side is refused further below:
    // level 40 against 41, level 1 against 0, kills 0 against -1. The version and the money take
    // the largest int.
    auto record = Record(std::numeric_limits<int>::max());
    record["Weapon"] = "";  // written before the catalogue ever saved
    record["PlayerMoney"] = std::numeric_limits<int>::max();
    record["PlayerMapLevel"] = "40,1,40,1";
    record["MapIsUnlocked"] = "0,1,1,0";
    record["KillNum"] = 0;
    record["IsNeedDownLoadLeaderboard"] = 0;
    record["Health"] = "0";
    GamePlayData::DealBackendSavedData(Download(record.dump()));
    EXPECT_EQ(archive.GetLocalSavedVersion(), std::numeric_limits<int>::max());
    EXPECT_EQ(archive.GetPlayerMoney(), std::numeric_limits<int>::max());
    EXPECT_EQ(archive.GetMapLevel("ChooseMapBtn3"), 40);
    EXPECT_EQ(archive.GetADUnLockMap("ChooseMapBtn3"), 1);
    EXPECT_EQ(archive.GetHealthNum(), 0);
    EXPECT_TRUE(backend.uploads.empty());
}

TEST_P(GamePlayDataTest, VersionArithmeticSaturates) {
    // At the largest int the version stays where it is; adding one would be signed overflow, which
    // is undefined in C++.
    constexpr int kTop = std::numeric_limits<int>::max();
    archive.SetLocalSavedVersion(kTop);
    GamePlayData::AddLocalDataVersion();
    EXPECT_EQ(archive.GetLocalSavedVersion(), kTop);
    archive.UseMoney(-5);
    EXPECT_EQ(archive.GetLocalSavedVersion(), kTop);

    FakePlayerDataBackend backend;
    // The record ties with the device and is taken without an upload. The single upload counted
    // below therefore comes from SaveCloudData, which sends the top version again.
    GamePlayData::DealBackendSavedData(Download(Record(kTop).dump()));
    GamePlayData::SaveCloudData();
    ASSERT_EQ(backend.uploads.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(backend.uploads[0].second)["SavedDataVersion"], kTop);
    EXPECT_EQ(archive.GetLocalSavedVersion(), kTop);
    // The step just below the limit still counts up, so the version stops at the largest int
    // itself and not one short of it.
    EXPECT_EQ(GamePlayData::NextVersion(kTop - 1), kTop);
    EXPECT_EQ(GamePlayData::NextVersion(0), 1);
}

TEST_P(GamePlayDataTest, RecordTheGameCannotHaveWrittenIsRefusedAndTheDeviceUploaded) {
    // Starts from a sound version 9 record and replaces one field, so the refusal can only come
    // from that field.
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
    // Gives 2001 values that are each valid for a map, so it is their number that has to be
    // refused.
    std::string longList = "1";
    for (int i = 0; i < 2000; ++i) {
        longList += ",1";
    }
    // Pieces that are skipped still count towards the cap on pieces.
    std::string longJunk = "1";
    for (int i = 0; i < 64; ++i) {
        longJunk += ",x";
    }
    std::string repeatedKey = Record(9).dump();
    // Inserted just before the closing brace, which leaves PlayerMoney in the text twice. A json
    // object holds a key only once, so this case has to be made by editing the text.
    repeatedKey.insert(repeatedKey.size() - 1, ",\"PlayerMoney\":5");
    auto padded = Record(9);
    // The required fields stay sound and the extra key is a foreign one, which leaves the length
    // of the text as the reason to refuse.
    padded["Padding"] = std::string(20000, ' ');
    // Within the size bound, but nested past what the bounded reader takes.
    std::string deep = Record(9).dump();
    // The brackets balance, so the text is valid JSON and its depth is what gets it refused.
    deep.insert(deep.size() - 1, ",\"Extra\":" + std::string(8000, '[') + std::string(8000, ']'));
    struct Case {
        const char* what;
        std::string text;
    };
    // The large numbers go past one integer width after another: 2147483648 is one more than the
    // largest int, 4294967296 is 2^32, and 2^63 no longer fits a signed 64-bit value. Narrowing
    // before the range check could turn such a number into an acceptable one.
    const Case cases[] = {
        {"not JSON", "{\"SavedDataVersion\":9, \"Weapon\":"},
        {"empty text", ""},
        {"an array", "[1,2,3]"},
        {"version not a number", withField("SavedDataVersion", "nine")},
        {"version fractional", withField("SavedDataVersion", 9.5)},
        {"version out of range", withField("SavedDataVersion", 4294967296LL)},
        {"version zero", withField("SavedDataVersion", 0)},
        {"money missing", without("PlayerMoney")},
        {"last field missing", without("Health")},
        {"weapon not text", withField("Weapon", 11111)},
        {"levels not text", withField("PlayerMapLevel", nlohmann::json::array({12, 1}))},
        {"head index null", withField("HeadIndex", nullptr)},
        {"money 2^64 - 1", withField("PlayerMoney", 18446744073709551615ULL)},
        {"kills 2^63", withField("KillNum", 9223372036854775808ULL)},
        {"kills as text past int", withField("KillNum", "2147483648")},
        {"negative kills", withField("KillNum", -1)},
        {"negative headshots", withField("HeadshotNum", -20)},
        {"negative grenades", withField("Grenade", -1)},
        {"negative kits", withField("Health", "-3")},
        {"level 999999", withField("PlayerMapLevel", "999999,1,1,1")},
        {"level -3", withField("PlayerMapLevel", "1,-3,1,1")},
        {"level 0", withField("PlayerMapLevel", "1,1,0,1")},
        {"level 41", withField("PlayerMapLevel", "1,1,1,41")},
        {"five levels", withField("PlayerMapLevel", "12,9,3,2,1")},
        {"2001 levels", withField("PlayerMapLevel", longList)},
        {"65 pieces, one a level", withField("PlayerMapLevel", longJunk)},
        {"five levels among junk", withField("PlayerMapLevel", "1,x,2,3,,4,5")},
        {"unlock flag 5", withField("MapIsUnlocked", "1,5,0,0")},
        {"unlock flag -1", withField("MapIsUnlocked", "-1,0,0,0")},
        {"2001 unlock flags", withField("MapIsUnlocked", longList)},
        {"leaderboard flag 42", withField("IsNeedDownLoadLeaderboard", 42)},
        {"head index -1", withField("HeadIndex", -1)},
        {"head index INT_MAX", withField("HeadIndex", std::numeric_limits<int>::max())},
        {"head index not in the table", withField("HeadIndex", 50004)},
        {"weapon letters", withField("Weapon", "xyzxyzxyzx")},
        {"weapon with a blank", withField("Weapon", "11 1")},
        {"weapon 8 MB", withField("Weapon", std::string(8 << 20, '1'))},
        {"repeated key", repeatedKey},
        {"record over the size bound", padded.dump()},
        {"a member nested 8000 deep", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlayerDataBackend backend;
        // At the record's version: a refused record no newer than the device is replaced.
        SeedDevice(9);
        // Seeding stores a head icon while the fake is already in place. Clearing the list leaves
        // only avatars that the merge itself sends.
        backend.avatarUrls.clear();
        auto before = savetest::StoreSnapshot();
        // Created after the seeding, so that the device's own changes are not counted as events of
        // the merge.
        savetest::EventRecorder recorder;
        LogCapture log;

        GamePlayData::DealBackendSavedData(Download(c.text));

        // Nothing but the version of the upload changed.
        auto after = savetest::StoreSnapshot();
        const auto notVersion = [](const auto& entry) { return entry.first == "SavedDataVersion"; };
        std::erase_if(before, notVersion);
        std::erase_if(after, notVersion);
        // An unchanged store shows that the record is checked as a whole before anything is
        // written. With the last field missing, for example, the money and levels read before it
        // must not have been stored.
        EXPECT_EQ(after, before);
        EXPECT_EQ(archive.GetLocalSavedVersion(), 10);
        EXPECT_TRUE(recorder.events.empty());
        EXPECT_TRUE(backend.avatarUrls.empty());
        // The device's own data goes out as version 10, one above the refused record, so it
        // replaces that record on the backend.
        ASSERT_EQ(backend.uploads.size(), 1u);
        EXPECT_EQ(nlohmann::json::parse(backend.uploads[0].second)["PlayerMoney"], 300);
        ASSERT_EQ(log.Messages(LogLevel::Error).size(), 1u);
        EXPECT_NE(log.Messages(LogLevel::Error)[0].find("refused"), std::string::npos);
    }
}

TEST_P(GamePlayDataTest, ARefusedRecordNewerThanTheDeviceIsNotOverwritten) {
    // Takes the version too, since the outcome here depends on whether the refused record is newer
    // than the device's 2.
    const auto withField = [](int version, const char* name, nlohmann::json value) {
        auto record = Record(version);
        record[name] = std::move(value);
        return record.dump();
    };
    struct Case {
        const char* what;
        std::string text;
        bool uploaded;  // the device's data replaces it
    };
    // A refused record is kept when its version can be read and is higher than the device's, even
    // by one, as 3 against 2. Uploading over it would destroy newer progress that this game merely
    // cannot accept.
    const Case cases[] = {
        {"head icon unknown here", withField(9, "HeadIndex", 50999), false},
        {"five levels", withField(9, "PlayerMapLevel", "12,9,3,2,1"), false},
        {"money out of range", withField(3, "PlayerMoney", -1), false},
        // The version itself cannot be read, or is not newer: nothing to keep.
        {"version unreadable", withField(9, "SavedDataVersion", "nine"), true},
        {"not JSON", "{\"SavedDataVersion\":9, \"Weapon\":", true},
        {"same version", withField(2, "HeadIndex", 50999), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlayerDataBackend backend;
        SeedDevice(2);
        const auto before = savetest::StoreSnapshot();
        LogCapture log;
        GamePlayData::DealBackendSavedData(Download(c.text));
        ASSERT_EQ(log.Messages(LogLevel::Error).size(), 1u);
        EXPECT_NE(log.Messages(LogLevel::Error)[0].find("refused"), std::string::npos);
        if (c.uploaded) {
            EXPECT_EQ(backend.uploads.size(), 1u);
            // An upload raises the stored version, so the comparison of the whole store below
            // holds only for records that are left alone.
            continue;
        }
        EXPECT_TRUE(backend.uploads.empty());
        // The version is part of this comparison, unlike in the tests that upload: with nothing
        // sent it has to stay at 2.
        EXPECT_EQ(savetest::StoreSnapshot(), before) << "the device plays on with its own data";
        EXPECT_NE(log.Messages(LogLevel::Error)[0].find("left on the backend"), std::string::npos)
            << log.Messages(LogLevel::Error)[0];
    }
}

TEST_P(GamePlayDataTest, MapPiecesThatDoNotParseAreSkippedWithoutUsingUpAMap) {
    struct Case {
        const char* levels;
        std::vector<int> expected;  // maps 1 to 4; the device's levels are 5, 6, 7, 8
    };
    // Values fill the maps in order, and a bad piece does not hold a place: in "12,x,3" the 3 goes
    // to map 2, and maps 3 and 4 keep the device's 7 and 8. In "x,,2.5,4" only the 4 parses, so it
    // goes to map 1.
    const Case cases[] = {
        {"12,x,3", {12, 3, 7, 8}},  {"12,9,3", {12, 9, 3, 8}},       {"", {5, 6, 7, 8}},
        {"x,,2.5,4", {4, 6, 7, 8}}, {" 7 , 8 ,9,10", {7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        FakePlayerDataBackend backend;
        SeedDevice(2);
        auto record = Record(4);
        record["PlayerMapLevel"] = c.levels;
        // The same rule for flags: 1 goes to map 1 and 0 to map 2. Maps 3 and 4 get nothing, so
        // map 4 keeps the flag set by SeedDevice.
        record["MapIsUnlocked"] = "1,junk,0";
        GamePlayData::DealBackendSavedData(Download(record.dump()));
        EXPECT_EQ(archive.GetLocalSavedVersion(), 4);
        for (int map = 1; map <= 4; ++map) {
            const std::string name = "ChooseMapBtn" + std::to_string(map);
            EXPECT_EQ(archive.GetMapLevel(name), c.expected[static_cast<std::size_t>(map - 1)])
                << name;
        }
        EXPECT_EQ(archive.GetADUnLockMap("ChooseMapBtn1"), 1);
        EXPECT_EQ(archive.GetADUnLockMap("ChooseMapBtn2"), 0);
        EXPECT_EQ(archive.GetADUnLockMap("ChooseMapBtn4"), 1) << "the device's flag stays";
    }
}

TEST_P(GamePlayDataTest, OwnershipOfAnOlderOrNewerCatalogueIsTakenAsItIs) {
    struct Case {
        const char* weapon;
        const char* owned;   // the live catalogue's ten entries after the merge
        const char* stored;  // after the catalogue is saved again
    };
    // The first two entries are owned whatever the record says, so "1" becomes "1100000000". From
    // the twelve flags of the last row the live catalogue takes ten, and the remaining "11" has to
    // stay in the stored text.
    const Case cases[] = {
        // Written by a game with a shorter catalogue: the later entries are not owned.
        {"11101", "1110100000", "1110100000"},
        {"1", "1100000000", "1100000000"},
        // Written by a newer catalogue: its extra flags survive the next save.
        {"111100000011", "1111000000", "111100000011"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        FakePlayerDataBackend backend;
        SeedDevice(2);
        auto record = Record(3);
        record["Weapon"] = c.weapon;
        GamePlayData::DealBackendSavedData(Download(record.dump()));
        EXPECT_TRUE(backend.uploads.empty());
        EXPECT_EQ(archive.GetPlayerMoney(), 9000) << "the record is taken";
        EXPECT_EQ(PlayerPrefs::GetString("weapon"), c.weapon) << "stored as it came";
        EXPECT_EQ(catalogue->WeaponString(), c.owned);
        // Saving is what brings the stored text up to the catalogue's length: "11101" becomes
        // "1110100000". Flags past the tenth entry are carried over behind the live ones.
        catalogue->Save2File(false);
        EXPECT_EQ(PlayerPrefs::GetString("weapon"), c.stored);
    }
}

TEST_P(GamePlayDataTest, RecordKeysAreExactlyTheValuesTheRecordCarries) {
    // Changing a key changes the record exactly when the key is one of the record's.
    const std::vector<std::pair<std::string, PreferenceValue>> edits = {
        {"weapon", std::string("1010")},
        {"PlayerMoney", 41},
        {"HeadshotNum", 42},
        {"KillNum", 43},
        {"SelfHeadIndex", 50002},
        {"IsNeedDownLoadLeaderboard", 1},
        {"VkShootGrenadeNum", 44},
        {"VkShootHealthNum", 45},
        {"ChooseMapBtn1", 2},
        {"ChooseMapBtn4", 3},
        {"IsADUnLockMapss_ChooseMapBtn2", 1},
        {"IsADUnLockMapss_ChooseMapBtn4", 1},
        {"ChooseMapBtn5", 9},
        {"IsADUnLockMapss_ChooseMapBtn5", 1},
        {"IsCostMapss_ChooseMapBtn1", 1},
        {"SelfName", std::string("Ann")},
        {"FreeLuckDrawDay", 3},
        {"SavedDataVersion", 70},
    };
    // Stored first, so that the text does not depend on an icon being picked and the later edit to
    // 50002 is a real change.
    archive.SetSelfHeadSpriteIndex(50001);
    for (const auto& [key, value] : edits) {
        SCOPED_TRACE(key);
        // The version is passed in as a fixed 5 and not read from the store. That is why editing
        // SavedDataVersion leaves the text unchanged, and why it must not count as a record key.
        const std::string before = GamePlayData::BuildCloudDataText(5);
        // Written straight to the store, past the setters of ArchiveData, so that nothing but this
        // key changes. Edits pile up over the loop, which does no harm because each one is
        // compared with the text built just before it.
        PlayerPrefs::Store().Set(key, value);
        const bool changed = GamePlayData::BuildCloudDataText(5) != before;
        EXPECT_EQ(GamePlayData::IsRecordKey(key), changed);
    }
}

TEST_P(GamePlayDataTest, RecordThatCannotBeCheckedIsLeftAlone) {
    // A copy, so that the catalogue can be put back after a case has changed it.
    const auto shipped = catalogue->weapons;
    struct Case {
        const char* what;
        void (*unload)(WeaponManager&);
    };
    const Case cases[] = {
        {"no head icons",
         [](WeaponManager&) {
             // The clearing comes after the reload, so the icons are gone whatever the reload puts
             // in place.
             DictManager::Reload();
             DictManager::configs().clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.unload(*catalogue);
        FakePlayerDataBackend backend;
        SeedDevice(2);
        const auto before = savetest::StoreSnapshot();
        LogCapture log;
        GamePlayData::DealBackendSavedData(Download(Record(9).dump()));
        EXPECT_EQ(savetest::StoreSnapshot(), before);
        EXPECT_TRUE(backend.uploads.empty()) << "a record that may be sound is not overwritten";
        EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
        // Puts back both the catalogue and the tables, so that a further case would again lack
        // only what it removes itself.
        catalogue->weapons = shipped;
        savetest::InstallPlayerDataTables();
    }
}

TEST_P(GamePlayDataTest, MergedOwnershipRebuildsTheLiveCatalogue) {
    FakePlayerDataBackend backend;
    WeaponManager* manager = catalogue;
    manager->InitWeapon();
    // Makes sure that entry 4 starts out as not owned; otherwise finding it owned after the merge
    // would prove nothing.
    ASSERT_FALSE(manager->weapons[4].owned);

    auto record = Record(3);
    // Position in the string is the index of the entry: 2, 4 and 9 are set. The zeros at 0 and 1
    // have no effect, while the one at 3 does.
    record["Weapon"] = "0010100001";
    GamePlayData::DealBackendSavedData(Download(record.dump()));

    // Read through the pointer taken before the merge, so the flags must change in the live
    // component and not just in the stored string.
    EXPECT_TRUE(manager->weapons[0].owned);  // entries 0 and 1 are always owned
    EXPECT_TRUE(manager->weapons[1].owned);
    EXPECT_TRUE(manager->weapons[2].owned);
    EXPECT_FALSE(manager->weapons[3].owned);
    EXPECT_TRUE(manager->weapons[4].owned);
    EXPECT_TRUE(manager->weapons[9].owned);
}

}  // namespace

}  // namespace game_play_data_test
