// The cloud record and the account through the real command: separate `waveshot` processes
// sharing one service database, as a device, a reinstall and a second device would.

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/CommandRun.h"

namespace cloud_record_end_to_end_test {

namespace {

using Result = CommandResult;

Result Waveshot(const std::string& arguments) {
    return RunWaveshot(arguments);
}

class CloudRecordEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("waveshot-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::string ProfileOption(const std::string& profile) const {
        return "--profile '" + (root_ / profile).string() + "'";
    }
    std::string Common(const std::string& profile) const {
        return "--profile '" + (root_ / profile).string() + "' --service '" +
               (root_ / "service.db").string() + "'";
    }

    // A run to the hall and two game seconds more; its trace is kept per run.
    Result Run(const std::string& profile, const std::string& extra) {
        const std::string trace =
            (root_ / (profile + "-" + std::to_string(runs_++) + ".jsonl")).string();
        lastTrace_ = trace;
        return Waveshot("run " + Common(profile) + " --seconds 2 --trace '" + trace + "' " + extra);
    }

    std::string Pref(const std::string& profile, const std::string& key) {
        Result result = Waveshot("prefs get " + key + " " + ProfileOption(profile));
        EXPECT_EQ(result.exitCode, 0) << result.output;
        while (!result.output.empty() && result.output.back() == '\n') {
            result.output.pop_back();
        }
        return result.output;
    }

    void SetPref(const std::string& profile, const std::string& key, const std::string& value) {
        const Result result =
            Waveshot("prefs set " + key + " " + value + " --type int " + ProfileOption(profile));
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }

    // The backend requests and answers of the last run, in order.
    std::vector<std::string> Backend() const {
        std::vector<std::string> lines;
        std::ifstream in(lastTrace_);
        std::string line;
        while (std::getline(in, line)) {
            const auto entry = nlohmann::json::parse(line, nullptr, false);
            if (entry.is_object() && entry.value("category", "").rfind("backend.", 0) == 0) {
                lines.push_back(entry.value("category", "") + " " + entry.value("detail", ""));
            }
        }
        return lines;
    }
    bool Has(const std::string& line) const {
        const auto lines = Backend();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::filesystem::path root_;
    std::string lastTrace_;
    int runs_ = 0;
};

TEST_F(CloudRecordEndToEnd, OfflineProgressReachesTheServiceAndAReinstallTakesIt) {
    // A first run without network: no login, nothing uploaded.
    Result offline = Run("phone", "--device-id dev-1 --network off");
    ASSERT_EQ(offline.exitCode, 0) << offline.output;
    EXPECT_TRUE(Has("backend.answer login NetworkError"));
    EXPECT_FALSE(Has("backend.request updatePublisherData"));
    // What offline play leaves in the store: coins, and a version raised by each coin change.
    SetPref("phone", "PlayerMoney", "700");
    SetPref("phone", "SavedDataVersion", "3");

    // Online again: the service holds no record, so the device's goes up, one version on.
    Result online = Run("phone", "--device-id dev-1");
    ASSERT_EQ(online.exitCode, 0) << online.output;
    EXPECT_TRUE(Has("backend.answer login ok"));
    EXPECT_TRUE(Has("backend.answer updatePublisherData ok"));
    EXPECT_EQ(Pref("phone", "SavedDataVersion"), "4");
    const std::string name = Pref("phone", "SelfName");

    // A reinstall: a fresh profile, the same device id, the same service.
    Result fresh = Run("reinstall", "--device-id dev-1");
    ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
    EXPECT_EQ(Pref("reinstall", "PlayerMoney"), "700");
    EXPECT_EQ(Pref("reinstall", "SavedDataVersion"), "4");
    // The account's name came with the profile; nothing was renamed.
    EXPECT_EQ(Pref("reinstall", "SelfName"), name);
    EXPECT_FALSE(Has("backend.request updateDisplayName"));
}

TEST_F(CloudRecordEndToEnd, ASecondRunOfAProfileKeepsItsDeviceIdAccountAndName) {
    ASSERT_EQ(Run("phone", "").exitCode, 0);
    EXPECT_TRUE(Has("backend.request updateDisplayName"));
    std::ifstream kept(root_ / "phone" / "device-id");
    std::string deviceId;
    std::getline(kept, deviceId);
    EXPECT_EQ(deviceId.size(), 32u);
    const std::string name = Pref("phone", "SelfName");

    ASSERT_EQ(Run("phone", "").exitCode, 0);
    EXPECT_TRUE(Has("backend.answer login ok"));
    EXPECT_FALSE(Has("backend.request updateDisplayName"));
    EXPECT_EQ(Pref("phone", "SelfName"), name);
    std::ifstream again(root_ / "phone" / "device-id");
    std::string second;
    std::getline(again, second);
    EXPECT_EQ(second, deviceId);
}

TEST_F(CloudRecordEndToEnd, BadDeviceIdsAndServiceFilesStopTheRunWithTheirReason) {
    const Result badOption = Run("phone", "--device-id 'has space'");
    EXPECT_NE(badOption.exitCode, 0);
    EXPECT_NE(badOption.output.find("not a device id"), std::string::npos) << badOption.output;

    std::filesystem::create_directories(root_ / "edited");
    std::ofstream(root_ / "edited" / "device-id") << "../../etc\n";
    const Result badFile = Run("edited", "");
    EXPECT_EQ(badFile.exitCode, 1);
    EXPECT_NE(badFile.output.find("does not hold a device id"), std::string::npos)
        << badFile.output;

    std::ofstream(root_ / "service.db") << "this is not a database";
    const Result badService = Run("phone", "");
    EXPECT_EQ(badService.exitCode, 1);
    EXPECT_NE(badService.output.find("service.db"), std::string::npos) << badService.output;
}

}  // namespace

}  // namespace cloud_record_end_to_end_test
