// The game played through a real waveshot-service, as players meet it: two devices see each
// other on the boards, a reinstall finds its account, and a run while the service is down is
// an offline run whose totals a later run uploads.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/http/RawConnection.h"
#include "tests/http/ServiceProcess.h"
#include "tests/http/TestCertificate.h"
#include "tests/services/TempFolder.h"
#include "tests/support/CommandRun.h"

namespace play_over_http_test {

namespace {

using namespace std::chrono_literals;

constexpr const char* kKills = "GlobalKillLeaderboard_MaxNum";

// `waveshot drive` as a child process: one JSON request line in, one answer line out.
class DriveProcess {
public:
    explicit DriveProcess(const std::string& arguments) {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            throw std::runtime_error("cannot make pipes");
        }
        const std::string command =
            "exec '" + std::string(WAVESHOT_COMMAND) + "' drive " + arguments + " 2>/dev/null";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            ::execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = ::fdopen(in[1], "w");
        from_ = ::fdopen(out[0], "r");
    }
    ~DriveProcess() {
        if (to_ != nullptr) {
            std::fclose(to_);
        }
        if (from_ != nullptr) {
            std::fclose(from_);
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

    nlohmann::json Ask(const nlohmann::json& request) {
        const std::string line = request.dump() + "\n";
        std::fputs(line.c_str(), to_);
        std::fflush(to_);
        std::string answer;
        int c;
        while ((c = std::fgetc(from_)) != EOF && c != '\n') {
            answer += static_cast<char>(c);
        }
        return nlohmann::json::parse(answer, nullptr, false);
    }
    bool Do(const std::string& command, const nlohmann::json& args = nlohmann::json::array()) {
        nlohmann::json request = {{"cmd", command}};
        // A command without arguments takes no "args" member at all.
        if (!args.empty()) {
            request["args"] = args;
        }
        const auto answer = Ask(request);
        EXPECT_TRUE(answer.is_object() && answer.value("ok", false))
            << command << " " << args.dump() << ": " << answer.dump();
        return answer.is_object() && answer.value("ok", false);
    }
    // The backend answers of the trace so far, as "request outcome" texts.
    std::vector<std::string> BackendAnswers() {
        std::vector<std::string> answers;
        const auto trace = Ask({{"cmd", "trace"}, {"since", 0}});
        for (const auto& entry : trace["entries"]) {
            if (entry.value("category", "") == "backend.answer") {
                answers.push_back(entry.value("detail", ""));
            }
        }
        return answers;
    }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

class PlayOverHttpTest : public testing::Test {
protected:
    std::vector<std::string> ServiceArguments() {
        return {"--database",   (folder.path() / "service.db").string(),
                "--title-data", "OpenPromotion=1",
                "--content",    std::string(WAVESHOT_ASSET_DIR) + "/Promotion"};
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
        const auto run =
            RunWaveshot("run " + Game(profile, device, url) + " --script '" + WAVESHOT_SOURCE_DIR +
                        "/tests/http/rank.txt' --trace '" + trace.string() + "'");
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

TEST_F(PlayOverHttpTest, AServiceAddressThatIsNotHostAndPortIsAUsageError) {
    for (const char* bad : {"http://127.0.0.1", "http://127.0.0.1:0", "http://host:80/v1"}) {
        const auto run = RunWaveshot(std::string("run --service ") + bad);
        EXPECT_EQ(run.exitCode, 2) << bad << ": " << run.output;
        EXPECT_NE(run.output.find("not http://HOST:PORT"), std::string::npos) << run.output;
    }
}

TEST_F(PlayOverHttpTest, AnHttpsServiceWithItsOwnAuthorityIsPlayedThrough) {
    const auto [cert, key] = TestCertificate(folder.path(), "service", "IP:127.0.0.1");
    auto arguments = ServiceArguments();
    arguments.insert(arguments.end(), {"--tls-cert", cert, "--tls-key", key});
    ServiceProcess service(log, arguments);
    const std::string https = "https://127.0.0.1:" + std::to_string(service.port());
    EXPECT_FALSE(
        PlayerId(RankRun("a", "device-a", https + " --service-ca '" + cert + "'")).empty());
    // Without the service's authority the run is an offline one: no login succeeds.
    EXPECT_EQ(PlayerId(RankRun("b", "device-b", https)), "");
    const auto plain =
        RunWaveshot("run --service " + service.url() + " --service-ca '" + cert + "' --seconds 1");
    EXPECT_NE(plain.exitCode, 0);
    EXPECT_NE(plain.output.find("--service-ca is for an https:// service"), std::string::npos)
        << plain.output;
}

// The same script, seed and device against the embedded store and against the service: every
// screen, sound, request and answer comes at the same frame (only logged ids and dates differ).
TEST_F(PlayOverHttpTest, AScriptSeesEveryAnswerAtTheSameFrameAsInProcess) {
    ServiceProcess service(log, ServiceArguments());
    const auto embedded = (folder.path() / "embedded.db").string();
    const auto observable = [](const std::string& trace) {
        std::vector<std::string> lines;
        std::istringstream in(trace);
        for (std::string line; std::getline(in, line);) {
            if (line.find(R"("category":"log")") == std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    const auto local = observable(RankRun("local", "device-e", embedded));
    const auto remote = observable(RankRun("remote", "device-e", service.url()));
    ASSERT_GT(local.size(), 20u);
    EXPECT_EQ(remote, local);
    EXPECT_NE(std::find(local.begin(), local.end(),
                        R"({"frame":327,"category":"backend.answer","detail":"login ok"})"),
              local.end())
        << "the trace no longer shows the login answer where this test expects it";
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

// The service goes away while the game is on the hall and comes back: the board the player
// opens meanwhile fails as NetworkError, the game plays on, and opening it again once the
// service is back downloads it.
TEST_F(PlayOverHttpTest, TheServiceKilledAndRestartedMidRunFailsABoardThatTheNextOpeningGets) {
    auto service = std::make_unique<ServiceProcess>(log, ServiceArguments());
    const int port = service->port();
    DriveProcess game(Game("d", "device-d", service->url()));
    ASSERT_TRUE(game.Do("until-shown", {"0/Hall/Hallmiddle/Btn_Battle", 5}));
    game.Do("until-open", {"SEVENDAY_UI", 1});
    game.Do("until-shown", {"3/Sign/signPanel/Btn_Close", 5});
    game.Do("tap", {"3/Sign/signPanel/Btn_Close"});
    game.Do("until-closed", {"SEVENDAY_UI", 1});
    const auto before = game.BackendAnswers();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.front(), "login ok");
    service->Kill();

    game.Do("tap", {"0/Hall/Hallmiddle/Btn_Ranking"});
    game.Do("until-shown", {"0/Ranking/Top/Btn_Back", 5});
    game.Do("wait", {1});
    const auto failed = game.BackendAnswers();
    EXPECT_EQ(failed.back(), "leaderboard NetworkError");

    auto arguments = ServiceArguments();
    arguments.insert(arguments.begin(), {"--listen", "127.0.0.1:" + std::to_string(port)});
    service = std::make_unique<ServiceProcess>(log, arguments);
    // Past the transport's pause after a failure to reach the service.
    std::this_thread::sleep_for(2500ms);
    game.Do("tap", {"0/Ranking/Top/Btn_Back"});
    // Back online, the hall may open the sign-in calendar again over itself.
    if (game.Ask({{"cmd", "until-open"}, {"args", {"SEVENDAY_UI", 1}}}).value("ok", false)) {
        game.Do("until-shown", {"3/Sign/signPanel/Btn_Close", 5});
        game.Do("tap", {"3/Sign/signPanel/Btn_Close"});
        game.Do("until-closed", {"SEVENDAY_UI", 1});
    }
    game.Do("until-shown", {"0/Hall/Hallmiddle/Btn_Ranking", 5});
    game.Do("tap", {"0/Hall/Hallmiddle/Btn_Ranking"});
    game.Do("until-shown", {"0/Ranking/Top/Btn_Back", 5});
    game.Do("wait", {1});
    const auto after = game.BackendAnswers();
    EXPECT_EQ(after.back(), "leaderboard ok");
    game.Do("quit");
}

}  // namespace

}  // namespace play_over_http_test
