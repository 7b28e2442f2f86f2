// Progress through the real command across launches: each reward or edit is made in one
// `waveshot` process, then the same profile is started again (its login must upload the change
// instead of taking the older cloud record back), then a reinstall (a fresh profile with the
// same device id, on the same service) must download it.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "tests/support/CommandRun.h"

namespace saved_progress_test {

namespace {

using testing::HasSubstr;

// A script that closes the calendar the first hall of a day opens.
const std::vector<std::string> kCloseCalendar = {
    "until-open SEVENDAY_UI 5",
    "until-shown 3/Sign/signPanel/Btn_Close 5",
    "tap 3/Sign/signPanel/Btn_Close",
    "until-closed SEVENDAY_UI 2",
};

class SavedProgress : public testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        root_ =
            std::filesystem::temp_directory_path() /
            ("waveshot-progress-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::string Game(const std::string& profile, const std::string& now) const {
        return "--profile '" + (root_ / profile).string() + "' --service '" +
               (root_ / "service.db").string() + "' --device-id " + device + " --now " + now +
               " --seed " + std::to_string(seed);
    }

    // One launch to the hall, with a script when lines are given; its trace is kept.
    CommandResult Run(const std::string& profile, const std::string& now,
                      const std::vector<std::string>& script = {}) {
        const std::string name = profile + "-" + std::to_string(runs_++);
        lastTrace_ = root_ / (name + ".jsonl");
        std::string arguments =
            "run " + Game(profile, now) + " --trace '" + lastTrace_.string() + "'";
        if (!script.empty()) {
            const auto file = root_ / (name + ".txt");
            std::ofstream out(file);
            for (const std::string& line : script) {
                out << line << "\n";
            }
            arguments += " --script '" + file.string() + "'";
        }
        CommandResult result = RunWaveshot(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_THAT(result.output, testing::Not(HasSubstr("Backend Error"))) << result.output;
        return result;
    }

    std::string Pref(const std::string& profile, const std::string& key) const {
        CommandResult result =
            RunWaveshot("prefs get " + key + " --profile '" + (root_ / profile).string() + "'");
        EXPECT_EQ(result.exitCode, 0) << key << ": " << result.output;
        while (!result.output.empty() && result.output.back() == '\n') {
            result.output.pop_back();
        }
        return result.output;
    }

    // The stored value, or "" when the key is not stored.
    std::string StoredOrNothing(const std::string& profile, const std::string& key) const {
        CommandResult result =
            RunWaveshot("prefs get " + key + " --profile '" + (root_ / profile).string() + "'");
        if (result.exitCode != 0) {
            return "";
        }
        while (!result.output.empty() && result.output.back() == '\n') {
            result.output.pop_back();
        }
        return result.output;
    }

    // The trace of the last run holds this backend answer.
    bool Answered(const std::string& answer) const {
        std::ifstream in(lastTrace_);
        std::string line;
        while (std::getline(in, line)) {
            const auto entry = nlohmann::json::parse(line, nullptr, false);
            if (entry.is_object() && entry.value("category", "") == "backend.answer" &&
                entry.value("detail", "") == answer) {
                return true;
            }
        }
        return false;
    }

    // The values survive a restart of `profile` on the same day and reach a reinstall.
    void ExpectKept(const std::string& profile, const std::string& now,
                    const std::vector<std::pair<std::string, std::string>>& values) {
        for (const auto& [key, value] : values) {
            ASSERT_EQ(Pref(profile, key), value) << key << " right after the change";
        }
        Run(profile, now);
        EXPECT_TRUE(Answered("updatePublisherData ok")) << "the restart uploads the change";
        for (const auto& [key, value] : values) {
            EXPECT_EQ(Pref(profile, key), value) << key << " after a restart";
        }
        const std::string reinstall = "reinstall-" + std::to_string(reinstalls_++);
        Run(reinstall, now);
        EXPECT_TRUE(Answered("publisherData ok"));
        for (const auto& [key, value] : values) {
            EXPECT_EQ(Pref(reinstall, key), value) << key << " after a reinstall";
        }
    }

    static std::vector<std::string> Then(std::vector<std::string> first,
                                         const std::vector<std::string>& more) {
        first.insert(first.end(), more.begin(), more.end());
        return first;
    }

    // Claims day N of the calendar the first hall of a day opens.
    static std::vector<std::string> ClaimCalendarDay(int day) {
        const std::string button = "3/Sign/signPanel/Btn_Sign" + std::to_string(day);
        return {"until-open SEVENDAY_UI 5", "until-shown " + button + " 5", "tap " + button,
                "until-shown 5/Received/Btn_Back1 3", "tap 5/Received/Btn_Back1",
                // An interstitial ad follows the receipt; the calendar is touched once it is gone.
                "until-shown 3/Sign/signPanel/Btn_Close 3", "tap 3/Sign/signPanel/Btn_Close",
                "until-closed SEVENDAY_UI 2"};
    }

    static std::string Day(int day) { return "2026-01-0" + std::to_string(day) + "T09:00:00"; }

    unsigned seed = 20260101;
    std::string device = "saved-progress-device";
    std::filesystem::path root_;
    std::filesystem::path lastTrace_;
    int runs_ = 0;
    int reinstalls_ = 0;
};

TEST_F(SavedProgress, AMapUnlockedByAVideoStaysOpen) {
    Run("phone", Day(1),
        Then(kCloseCalendar, {
                                 "ads rewarded ready",
                                 "tap 0/Hall/Hallmiddle/Btn_Battle",
                                 "until-shown 0/Mapbig/Mapmiddle/#0/Map2/Ad_Map 5",
                                 "wait 1",
                                 "ads next earn",
                                 "tap 0/Mapbig/Mapmiddle/#0/Map2/Ad_Map",
                                 "wait 3",
                                 "expect-page 0/Mapbig/Mapmiddle/#0/Map2/Btn_Map2 c1 0",
                             }));
    ExpectKept("phone", Day(1), {{"IsADUnLockMapss_ChooseMapBtn2", "1"}});
    // The map is open on the screen too.
    Run("phone", Day(1),
        Then(kCloseCalendar,
             {"tap 0/Hall/Hallmiddle/Btn_Battle", "until-shown 0/Mapbig/Top/Btn_Back 5",
              "expect-page 0/Mapbig/Mapmiddle/#0/Map2/Btn_Map2 c1 0"}));
}

TEST_F(SavedProgress, CalendarKitsAndGrenadesAreKept) {
    // Each day's claim is the only change since that day's login uploaded the day before.
    Run("phone", Day(1), ClaimCalendarDay(1));
    Run("phone", Day(2), ClaimCalendarDay(2));
    ExpectKept("phone", Day(2), {{"VkShootHealthNum", "4"}});
    Run("phone", Day(3), ClaimCalendarDay(3));
    Run("phone", Day(4), ClaimCalendarDay(4));
    ExpectKept("phone", Day(4), {{"VkShootGrenadeNum", "7"}, {"PlayerMoney", "700"}});
}

TEST_F(SavedProgress, LuckyDrawKitsAndGrenadesAreKept) {
    const std::vector<std::string> freeDraw =
        Then(kCloseCalendar, {
                                 "tap 0/Hall/Hallmiddle/Btn_Luckdraw",
                                 "until-shown 0/Luckdraw/Btn_L 5",
                                 "tap 0/Luckdraw/Btn_L",
                                 "until-shown 5/Received/Btn_Back1 12",
                                 "tap 5/Received/Btn_Back1",
                             });
    // The wheel's prize follows the seed: fresh players (one device each) draw until one is
    // paid 3 medical kits, and one 2 grenades.
    for (const auto& [key, paid] : {std::pair<std::string, std::string>{"VkShootHealthNum", "4"},
                                    {"VkShootGrenadeNum", "3"}}) {
        SCOPED_TRACE(key);
        std::string player;
        for (unsigned tried = 1; tried <= 100 && player.empty(); ++tried) {
            seed = tried;
            device = key + "-" + std::to_string(tried);
            Run(device, Day(1), freeDraw);
            if (StoredOrNothing(device, key) == paid) {
                player = device;
            }
        }
        ASSERT_FALSE(player.empty()) << "no seed from 1 to 100 draws that prize";
        ExpectKept(player, Day(1), {{key, paid}});
    }
}

TEST_F(SavedProgress, AChosenHeadIconIsKept) {
    Run("phone", Day(1));
    // Row 0 of the chooser is icon 50001, row 1 icon 50002: one that the player does not have.
    const bool hasFirst = Pref("phone", "SelfHeadIndex") == "50001";
    const std::string chosen = hasFirst ? "50002" : "50001";
    Run("phone", Day(1),
        Then(kCloseCalendar,
             {
                 "until-shown 0/Hall/Halltop/Btn_Headportrait 5",
                 "tap 0/Hall/Halltop/Btn_Headportrait",
                 "until-shown 0/Profile/Top/Btn_Back 5",
                 "tap 0/Profile/profileInfo/Btn_Head",
                 std::string("tap 0/Profile/profileInfo/Btn_Headicon/#") + (hasFirst ? "1" : "0"),
                 "tap 0/Profile/profileInfo/Btn_H",
                 "expect-pref SelfHeadIndex " + chosen,
                 "back",
                 "until-open HALL_UI 5",
             }));
    ExpectKept("phone", Day(1), {{"SelfHeadIndex", chosen}});
}

TEST_F(SavedProgress, PrefsSetAndImportAreKept) {
    Run("phone", Day(1));
    ASSERT_TRUE(Answered("updatePublisherData ok")) << "the first login uploads the device";
    const std::string profile = "--profile '" + (root_ / "phone").string() + "'";
    const CommandResult set = RunWaveshot("prefs set PlayerMoney 1234 --type int " + profile);
    ASSERT_EQ(set.exitCode, 0) << set.output;
    ExpectKept("phone", Day(1), {{"PlayerMoney", "1234"}});

    // An exported file, edited and imported back.
    const auto file = root_ / "export.json";
    CommandResult exported = RunWaveshot("prefs export " + profile);
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    auto document = nlohmann::ordered_json::parse(exported.output);
    const auto store = [&document](const std::string& key, int value) {
        for (auto& entry : document["entries"]) {
            if (entry["key"] == key) {
                entry["value"] = value;
                return;
            }
        }
        document["entries"].push_back({{"key", key}, {"type", "int"}, {"value", value}});
    };
    store("VkShootGrenadeNum", 9);
    store("KillNum", 9);
    store("ChooseMapBtn1", 21);
    std::ofstream(file) << document.dump(2);
    const CommandResult imported =
        RunWaveshot("prefs import --file '" + file.string() + "' " + profile);
    ASSERT_EQ(imported.exitCode, 0) << imported.output;
    ExpectKept("phone", Day(1),
               {{"VkShootGrenadeNum", "9"},
                {"KillNum", "9"},
                {"ChooseMapBtn1", "21"},
                {"PlayerMoney", "1234"}});
}

TEST_F(SavedProgress, OwnershipOfAnOlderOrANewerCatalogueReachesAReinstall) {
    // Ownership as a game with a shorter or a longer catalogue left it.
    for (const std::string stored : {"1110", "111000000111"}) {
        SCOPED_TRACE(stored);
        device = "catalogue-" + stored;
        const std::string phone = "phone-" + stored;
        Run(phone, Day(1));
        const std::string profile = "--profile '" + (root_ / phone).string() + "'";
        ASSERT_EQ(RunWaveshot("prefs set weapon " + stored + " " + profile).exitCode, 0);
        ASSERT_EQ(RunWaveshot("prefs set PlayerMoney 500 --type int " + profile).exitCode, 0);
        // The restart uploads the string as stored; the reinstall takes that record whole.
        ExpectKept(phone, Day(1), {{"PlayerMoney", "500"}, {"weapon", stored}});
    }
}

TEST_F(SavedProgress, ABattleOfTheBattleCommandStoresAndSendsItsResults) {
    Run("phone", Day(1));
    const CommandResult battle = RunWaveshot("battle --map 1 --level 1 " + Game("phone", Day(1)));
    ASSERT_EQ(battle.exitCode, 0) << battle.output;
    // "battle map=ChooseMapBtn1 level=1 result=success kills=3 headshots=6 coins=1200 ..."
    const auto field = [&battle](const std::string& name) {
        const auto at = battle.output.rfind(" " + name + "=");
        EXPECT_NE(at, std::string::npos) << name << " in " << battle.output;
        return std::stoi(battle.output.substr(at + name.size() + 2));
    };
    ASSERT_THAT(battle.output, HasSubstr("result=success"));
    const std::string kills = std::to_string(field("kills"));
    const std::string heads = std::to_string(field("headshots"));
    ASSERT_NE(kills, "0");
    // The settlement recorded the level reached, the kills and headshots, and the coins once.
    ExpectKept("phone", Day(1),
               {{"KillNum", kills},
                {"HeadshotNum", heads},
                {"ChooseMapBtn1", "2"},
                {"PlayerMoney", std::to_string(field("coins"))}});
    // The boards have them too: the rankings show the player's own totals.
    Run("phone", Day(1),
        Then(kCloseCalendar,
             {"tap 0/Hall/Hallmiddle/Btn_Ranking", "until-shown 0/Ranking/Top/Btn_Back 5", "wait 1",
              "expect-text 0/Ranking/Ranking_Middle/Ranking/Number_Text " + kills,
              "tap 0/Ranking/Btn_Tap/Btn_Tap1", "wait 1",
              "expect-text 0/Ranking/Ranking_Middle/Ranking/Number_Text " + heads}));
}

}  // namespace

}  // namespace saved_progress_test
