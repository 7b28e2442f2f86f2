// The game played through a real waveshot-service, as players meet it: two devices see each
// other on the boards, a reinstall finds its account, and a run while the service is down is
// an offline run whose totals a later run uploads.

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/http/RawConnection.h"
#include "tests/http/ServiceProcess.h"
#include "tests/services/TempFolder.h"
#include "tests/support/CommandRun.h"

namespace {

constexpr const char* kKills = "GlobalKillLeaderboard_MaxNum";

class PlayOverHttpTest : public testing::Test {
protected:
    std::vector<std::string> ServiceArguments() {
        return {"--database", (folder.path() / "service.db").string(), "--title-data",
                "OpenPromotion=1", "--content", std::string(WAVESHOT_ASSET_DIR) + "/Promotion"};
    }

    std::string Game(const std::string& profile, const std::string& device,
                     const std::string& url) {
        return "--profile '" + (folder.path() / profile).string() + "' --device-id " + device +
               " --service " + url;
    }

    // A run on a fresh profile that opens both boards; its trace.
    std::string RankRun(const std::string& profile, const std::string& device,
                        const std::string& url) {
        const auto trace = folder.path() / (profile + ".jsonl");
        const auto run = RunWaveshot("run " + Game(profile, device, url) + " --script '" +
                                     WAVESHOT_SOURCE_DIR + "/tests/http/rank.txt' --trace '" +
                                     trace.string() + "'");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(trace);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static std::string PlayerId(const std::string& trace) {
        std::smatch match;
        static const std::regex login("LoginResult  Success   ([0-9a-f]+)");
        return std::regex_search(trace, match, login) ? match[1].str() : "";
    }

    // The player ids on the kill board as the game logged it.
    static std::set<std::string> KillBoard(const std::string& trace) {
        const auto start = trace.find(std::string(" statistciName   ") + kKills);
        EXPECT_NE(start, std::string::npos) << "the kill board was never downloaded";
        std::set<std::string> ids;
        static const std::regex entry("playerId ([0-9a-f]+) position");
        const std::string rest = trace.substr(start == std::string::npos ? trace.size() : start);
        for (std::sregex_iterator it(rest.begin(), rest.end(), entry), end; it != end; ++it) {
            ids.insert((*it)[1].str());
        }
        return ids;
    }

    // The kill total the device keeps (profile "c").
    int Kills() {
        const auto stored =
            RunWaveshot("prefs get KillNum --profile '" + (folder.path() / "c").string() + "'");
        EXPECT_EQ(stored.exitCode, 0) << stored.output;
        return stored.exitCode == 0 ? std::stoi(stored.output) : -1;
    }

    TempFolder folder;
    std::filesystem::path log = folder.path() / "service.log";
};

TEST_F(PlayOverHttpTest, TwoDevicesMeetOnTheBoardsAndAReinstallFindsItsAccount) {
    ServiceProcess service(log, ServiceArguments());
    const std::string first = RankRun("a1", "device-a", service.url());
    const std::string playerA = PlayerId(first);
    ASSERT_FALSE(playerA.empty()) << first;
    for (const char* profile : {"b1", "a1"}) {
        const std::string device = profile[0] == 'a' ? "device-a" : "device-b";
        const auto played =
            RunWaveshot("autoplay --battles 1 " + Game(profile, device, service.url()));
        ASSERT_EQ(played.exitCode, 0) << played.output;
    }
    // Fresh profiles on both devices: each finds its own account and the other on the board.
    const std::string again = RankRun("a2", "device-a", service.url());
    const std::string other = RankRun("b2", "device-b", service.url());
    EXPECT_EQ(PlayerId(again), playerA);
    const std::string playerB = PlayerId(other);
    ASSERT_FALSE(playerB.empty());
    EXPECT_NE(playerB, playerA);
    const std::set<std::string> both = {playerA, playerB};
    EXPECT_EQ(KillBoard(again), both);
    EXPECT_EQ(KillBoard(other), both);
    // The first run generated and sent a name; the reinstall adopts it and sends none.
    EXPECT_NE(first.find(R"("backend.request","detail":"updateDisplayName")"), std::string::npos);
    EXPECT_EQ(again.find(R"("backend.request","detail":"updateDisplayName")"), std::string::npos);
}

TEST_F(PlayOverHttpTest, ARunWhileTheServiceIsDownIsOfflineAndALaterRunUploadsItsTotals) {
    auto service = std::make_unique<ServiceProcess>(log, ServiceArguments());
    const int port = service->port();
    const std::string url = service->url();
    const std::string game = Game("c", "device-c", url);
    ASSERT_EQ(RunWaveshot("autoplay --battles 1 " + game).exitCode, 0);
    const int firstTotal = Kills();
    service->Kill();

    const auto offline = RunWaveshot("autoplay --battles 2 " + game);
    EXPECT_EQ(offline.exitCode, 0) << offline.output;
    EXPECT_NE(offline.output.find("Backend Error CallBack NetworkError"), std::string::npos)
        << offline.output;
    EXPECT_NE(offline.output.find(" Not LoginedBackend "), std::string::npos);

    auto arguments = ServiceArguments();
    arguments.insert(arguments.begin(), {"--listen", "127.0.0.1:" + std::to_string(port)});
    service = std::make_unique<ServiceProcess>(log, arguments);
    const auto online = RunWaveshot("autoplay --battles 1 " + game);
    ASSERT_EQ(online.exitCode, 0) << online.output;
    EXPECT_EQ(online.output.find("Backend Error CallBack"), std::string::npos) << online.output;

    // The board holds the device's whole total: the battles of the offline run included.
    const int total = Kills();
    EXPECT_GT(total, firstTotal);
    RawConnection client(port);
    const auto login = client.Exchange(RawConnection::Post("login", R"({"customId":"device-c"})"));
    ASSERT_TRUE(login && login->status == 200);
    const auto board = client.Exchange(RawConnection::Post(
        "leaderboardAroundPlayer", R"({"statisticName":")" + std::string(kKills) + R"("})",
        login->json.value("sessionTicket", "")));
    ASSERT_TRUE(board && board->status == 200);
    ASSERT_EQ(board->json["leaderboard"].size(), 1u) << board->body;
    EXPECT_EQ(board->json["leaderboard"][0]["statValue"].get<int>(), total);
}

}  // namespace
