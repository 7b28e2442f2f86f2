// A player over many simulated days, through the real command and one service: each day a
// launch claims the calendar and the free lucky draw, then `autoplay` plays a few battles in a
// second launch; every few days the game is reinstalled (a fresh profile, the same device id).
// After every launch the saved progress is compared with the one before: coins, kits, grenades,
// levels, video unlocks, kills, headshots and weapons never go back, except the kits and
// grenades the battles used.
//
// The suite runs a short form. scripts/soak runs a long one through the same test, sized by
//   WAVESHOT_SOAK_DAYS (default 6), WAVESHOT_SOAK_BATTLES (battles a day, default 2) and
//   WAVESHOT_SOAK_REINSTALL (a reinstall every N days, default 3),
// and reads the figures it prints.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "tests/support/CommandRun.h"

namespace soak_test {

namespace {

int Setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    const int value = std::atoi(text);
    return value > 0 ? value : fallback;
}

// The saved values the soak watches, as `prefs export` gives them; absent keys read as the
// game's defaults.
struct Progress {
    std::map<std::string, int> counts;
    std::string weapons;

    static Progress FromExport(const std::string& text) {
        const auto document = nlohmann::json::parse(text, nullptr, false);
        std::map<std::string, nlohmann::json> stored;
        if (document.is_object() && document.contains("entries")) {
            for (const auto& entry : document["entries"]) {
                stored[entry.value("key", "")] = entry["value"];
            }
        }
        Progress p;
        const auto number = [&stored](const std::string& key, int fallback) {
            const auto it = stored.find(key);
            return it != stored.end() && it->second.is_number_integer() ? it->second.get<int>()
                                                                        : fallback;
        };
        for (const auto& [key, fallback] : Watched()) {
            p.counts[key] = number(key, fallback);
        }
        const auto weapons = stored.find("weapon");
        if (weapons != stored.end() && weapons->second.is_string()) {
            p.weapons = weapons->second.get<std::string>();
        }
        p.signCount = number("SevenSignCount", 0);
        p.headIcon = number("SelfHeadIndex", -1);
        return p;
    }

    // Key and default of every watched count.
    static const std::vector<std::pair<std::string, int>>& Watched() {
        static const std::vector<std::pair<std::string, int>> keys = [] {
            std::vector<std::pair<std::string, int>> list = {
                {"PlayerMoney", 0}, {"VkShootHealthNum", 1}, {"VkShootGrenadeNum", 1},
                {"KillNum", 0},     {"HeadshotNum", 0},
            };
            for (int map = 1; map <= 4; ++map) {
                list.push_back({"ChooseMapBtn" + std::to_string(map), 1});
                list.push_back({"IsADUnLockMapss_ChooseMapBtn" + std::to_string(map), 0});
            }
            return list;
        }();
        return keys;
    }

    int signCount = 0;
    int headIcon = -1;
};

// Nothing went back but what the battles used.
void ExpectNothingLost(const Progress& before, const Progress& after, int kitsUsed,
                       int grenadesUsed, const std::string& when) {
    SCOPED_TRACE(when);
    for (const auto& [key, fallback] : Progress::Watched()) {
        int allowed = before.counts.at(key);
        if (key == "VkShootHealthNum") {
            allowed -= kitsUsed;
        } else if (key == "VkShootGrenadeNum") {
            allowed -= grenadesUsed;
        }
        EXPECT_GE(after.counts.at(key), allowed) << key;
    }
    for (std::size_t i = 0; i < before.weapons.size(); ++i) {
        if (before.weapons[i] == '1') {
            EXPECT_TRUE(i < after.weapons.size() && after.weapons[i] == '1')
                << "weapon " << i << " is no longer owned: " << before.weapons << " -> "
                << after.weapons;
        }
    }
}

std::string IsoDay(int day) {
    using namespace std::chrono;
    const year_month_day date{sys_days{year{2026} / January / 1} + days{day}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT09:00:00", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

class Soak : public testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("waveshot-soak-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::string Game(const std::string& profile, int day) const {
        return "--profile '" + (root_ / profile).string() + "' --service '" +
               (root_ / "service.db").string() + "' --device-id soak-device --now " + IsoDay(day) +
               " --seed " + std::to_string(20260101 + day);
    }

    CommandResult Launch(const std::string& arguments) {
        ++launches;
        CommandResult result = RunWaveshot(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments << "\n" << result.output;
        // From about the ninth login of one account a trimmed session used to end the new one.
        EXPECT_EQ(result.output.find("Backend Error"), std::string::npos) << result.output;
        return result;
    }

    // A profile not made yet holds nothing: every value reads as its default.
    Progress Read(const std::string& profile) {
        if (!std::filesystem::exists(root_ / profile)) {
            return Progress::FromExport("{}");
        }
        const CommandResult result =
            RunWaveshot("prefs export --profile '" + (root_ / profile).string() + "'");
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return Progress::FromExport(result.output);
    }

    // Today's calendar day (the first hall of a day opens it) and the free lucky draw; then, in
    // a launch of its own, a head icon from the profile: a change without coins, which only its
    // own version raise carries past the next login.
    void ClaimTheDay(const std::string& profile, int day, const Progress& now) {
        const int count = now.signCount < 0 ? 0 : now.signCount;
        const std::string button = "3/Sign/signPanel/Btn_Sign" + std::to_string(count + 1);
        const auto script = root_ / ("day-" + std::to_string(day) + ".txt");
        std::ofstream(script) << "until-open SEVENDAY_UI 5\n"
                              << "until-shown " << button << " 5\n"
                              << "tap " << button << "\n"
                              << "until-shown 5/Received/Btn_Back1 3\n"
                              << "tap 5/Received/Btn_Back1\n"
                              << "until-shown 3/Sign/signPanel/Btn_Close 3\n"
                              << "tap 3/Sign/signPanel/Btn_Close\n"
                              << "until-closed SEVENDAY_UI 2\n"
                              << "tap 0/Hall/Hallmiddle/Btn_Luckdraw\n"
                              << "until-shown 0/Luckdraw/Btn_L 5\n"
                              << "tap 0/Luckdraw/Btn_L\n"
                              << "until-shown 5/Received/Btn_Back1 12\n"
                              << "tap 5/Received/Btn_Back1\n"
                              << "back\n"
                              << "until-shown 0/Hall/Hallmiddle/Btn_Battle 5\n";
        Launch("run " + Game(profile, day) + " --script '" + script.string() + "'");
        const auto head = root_ / ("head-" + std::to_string(day) + ".txt");
        std::ofstream(head) << "until-shown 0/Hall/Halltop/Btn_Headportrait 5\n"
                            << "tap 0/Hall/Halltop/Btn_Headportrait\n"
                            << "until-shown 0/Profile/Top/Btn_Back 5\n"
                            << "tap 0/Profile/profileInfo/Btn_Head\n"
                            << "tap 0/Profile/profileInfo/Btn_Headicon/#" << day % 5 << "\n"
                            << "tap 0/Profile/profileInfo/Btn_H\n"
                            << "back\n"
                            << "until-shown 0/Hall/Hallmiddle/Btn_Battle 5\n";
        Launch("run " + Game(profile, day) + " --script '" + head.string() + "'");
    }

    // Plays `battles` battles; adds what they used to the counts.
    void PlayBattles(const std::string& profile, int day, int count, int& kitsUsed,
                     int& grenadesUsed) {
        const CommandResult result =
            Launch("autoplay --battles " + std::to_string(count) + " " + Game(profile, day));
        // "battle 2: map=... result=success kills=4 ... kits=1 grenades=0"
        const auto number = [](const std::string& line, const std::string& name) {
            const auto at = line.find(" " + name + "=");
            return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + name.size() + 2);
        };
        std::istringstream lines(result.output);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("battle ", 0) != 0 || line.find(" kits=") == std::string::npos) {
                continue;
            }
            ++battles;
            wins += line.find(" result=success ") != std::string::npos ? 1 : 0;
            kitsUsed += number(line, "kits");
            grenadesUsed += number(line, "grenades");
        }
    }

    std::filesystem::path root_;
    int launches = 0;
    int battles = 0;
    int wins = 0;
};

TEST_F(Soak, ProgressNeverGoesBackOverDaysOfPlayRestartsAndReinstalls) {
    const int days = Setting("WAVESHOT_SOAK_DAYS", 6);
    const int battlesPerDay = Setting("WAVESHOT_SOAK_BATTLES", 2);
    const int reinstallEvery = Setting("WAVESHOT_SOAK_REINSTALL", 3);
    const auto started = std::chrono::steady_clock::now();

    int reinstalls = 0;
    std::string profile = "install-0";
    Progress last = Read(profile);
    for (int day = 0; day < days && !HasFatalFailure(); ++day) {
        if (day > 0 && day % reinstallEvery == 0) {
            // The record goes up at a login: the last battles reach the service with one more
            // start of the old install, as the player would have opened it since.
            Launch("run " + Game(profile, day));
            ExpectNothingLost(last, Read(profile), 0, 0, "the restart before a reinstall");
            profile = "install-" + std::to_string(++reinstalls);
        }
        // A reinstall starts with nothing stored: its first hall is its first calendar day.
        ClaimTheDay(profile, day, Read(profile));
        Progress claimed = Read(profile);
        ExpectNothingLost(last, claimed, 0, 0, "day " + std::to_string(day) + " after the claims");

        int kitsUsed = 0;
        int grenadesUsed = 0;
        PlayBattles(profile, day, battlesPerDay, kitsUsed, grenadesUsed);
        last = Read(profile);
        ExpectNothingLost(claimed, last, kitsUsed, grenadesUsed,
                          "day " + std::to_string(day) + " after the battles");
        EXPECT_EQ(last.headIcon, claimed.headIcon) << "day " << day << ": the chosen head icon";
        if (testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_EQ(battles, days * battlesPerDay);

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "soak: " << days << " days, " << battles << " battles (" << wins << " won), "
              << launches << " launches, " << reinstalls << " reinstalls, " << seconds
              << " s; at the end: coins " << last.counts["PlayerMoney"] << ", kits "
              << last.counts["VkShootHealthNum"] << ", grenades "
              << last.counts["VkShootGrenadeNum"] << ", kills " << last.counts["KillNum"]
              << ", levels " << last.counts["ChooseMapBtn1"] << "/" << last.counts["ChooseMapBtn2"]
              << "/" << last.counts["ChooseMapBtn3"] << "/" << last.counts["ChooseMapBtn4"]
              << ", weapons " << last.weapons << "\n";
}

}  // namespace

}  // namespace soak_test
