// The scenario commands that script the device's network and the in-process backend: how they
// read, and what they do to the requests of a booted game.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "hosts/headless/ScenarioError.h"
#include "hosts/headless/ScenarioRunner.h"
#include "hosts/headless/ScenarioScript.h"
#include "online/BackendManager.h"

#include "platform/engine/Trace.h"

namespace backend_commands_test {

namespace {

using headless::ScenarioCommand;
using headless::ScenarioScript;

// Checks the parsed fields of each good line. A "backend fail" line without a count means one
// failure, so "backend fail leaderboard" gives the number 1.
TEST(BackendCommandsTest, ReadsNetworkAndBackendLinesAndRefusesTheRest) {
    struct Good {
        const char* line;
        ScenarioCommand::Kind kind;
        const char* subject;
        const char* value;
        double number;
    };
    const Good good[] = {
        {"network off", ScenarioCommand::Kind::Network, "", "off", 0},
        {"network on", ScenarioCommand::Kind::Network, "", "on", 0},
        {"backend fail leaderboard", ScenarioCommand::Kind::Backend, "fail", "leaderboard", 1},
        {"backend fail login 3", ScenarioCommand::Kind::Backend, "fail", "login", 3},
        {"backend latency titleData 2.5", ScenarioCommand::Kind::Backend, "latency", "titleData",
         2.5},
        {"backend latency playerProfile 0", ScenarioCommand::Kind::Backend, "latency",
         "playerProfile", 0},
    };
    for (const Good& g : good) {
        const ScenarioCommand command = ScenarioScript::ParseLine(g.line);
        EXPECT_EQ(command.kind, g.kind) << g.line;
        EXPECT_EQ(command.subject, g.subject) << g.line;
        EXPECT_EQ(command.value, g.value) << g.line;
        // Network lines carry no number, so the 0 in their rows is only a filler and is not
        // compared.
        if (g.kind == ScenarioCommand::Kind::Backend) {
            EXPECT_EQ(command.number, g.number) << g.line;
        }
    }
    // Request names are case-sensitive: "Login" is refused where "login" is read. A failure count
    // must be at least 1, while a latency may be 0 but not negative.
    const char* bad[] = {"network",
                         "network maybe",
                         "network on off",
                         "backend",
                         "backend fail",
                         "backend fail Login",
                         "backend fail nosuch",
                         "backend fail login 0",
                         "backend fail login many",
                         "backend latency login",
                         "backend latency login -1",
                         "backend break login"};
    for (const char* line : bad) {
        EXPECT_THROW(ScenarioScript::ParseLine(line), headless::ScenarioError) << line;
    }
}

class BackendScenarioTest : public BootedGameTest {
protected:
    // Stops at a script that does not load; otherwise runs it against the booted game. Requests a
    // test makes directly between two calls are answered while the next script waits.
    bool Play(const std::string& script) {
        std::istringstream in(script);
        return runner.Load(in, "backend.txt") && runner.Run();
    }
    // Lists how each request of this name was answered, in trace order and for the whole test so
    // far.
    static std::vector<std::string> Answers(const std::string& request) {
        std::vector<std::string> answers;
        for (const auto& detail : platform::engine::Trace::Details("backend.answer")) {
            // The added space keeps a longer request name with the same beginning from matching.
            // For "leaderboard ok" the prefix is 12 characters, which leaves "ok".
            if (detail.rfind(request + " ", 0) == 0) {
                answers.push_back(detail.substr(request.size() + 1));
            }
        }
        return answers;
    }
    // Gives the frame of the first entry later than after that matches exactly, or -1 when there
    // is none. An entry on the frame after itself does not count.
    static int FrameOf(const std::string& category, const std::string& detail, int after) {
        for (const auto& entry : platform::engine::Trace::Entries()) {
            if (entry.frame > after && entry.category == category && entry.detail == detail) {
                return entry.frame;
            }
        }
        return -1;
    }

    std::ostringstream out;
    headless::ScenarioRunner runner{out};
};

TEST_F(BackendScenarioTest, NetworkAndForcedFailuresReachTheRequestsOfTheGame) {
    ASSERT_TRUE(Play("wait-real 1")) << runner.error();
    ASSERT_NE(BackendManager::instance, nullptr);
    // The leaderboard requests below are made by a logged-in player, so the second of waiting
    // above has to be enough for the login.
    ASSERT_TRUE(BackendManager::instance->IsLoginedBackend());

    ASSERT_TRUE(Play("network off")) << runner.error();
    BackendManager::instance->DownloadGlobalLeaderBoard();
    // The wait comes first so that the request is answered while the network is still off. Only
    // then is the network restored and a single failure set up for the next request.
    ASSERT_TRUE(Play("wait-real 1\nnetwork on\nbackend fail leaderboard")) << runner.error();
    BackendManager::instance->DownloadGlobalLeaderBoard();
    ASSERT_TRUE(Play("wait-real 1")) << runner.error();
    // After two failed downloads the flag still asks for the leaderboard; the successful one below
    // clears it.
    EXPECT_TRUE(BackendManager::instance->isNeedDownLoadGlobaHeadShotLeaderboard);
    // The forced failure was good for one request, so this third one gets through.
    BackendManager::instance->DownloadGlobalLeaderBoard();
    ASSERT_TRUE(Play("wait-real 1")) << runner.error();
    EXPECT_EQ(Answers("leaderboard"),
              (std::vector<std::string>{"NetworkError", "ServiceUnavailable", "ok"}));
    EXPECT_FALSE(BackendManager::instance->isNeedDownLoadGlobaHeadShotLeaderboard);
}

TEST_F(BackendScenarioTest, LatencyHoldsAnAnswerBackThatLong) {
    ASSERT_TRUE(Play("wait-real 1\nbackend latency leaderboard 2")) << runner.error();
    // Marks where the trace stands now, so that leaderboard traffic from the boot is not mistaken
    // for the request made next.
    const int before = platform::engine::Trace::Entries().back().frame;
    BackendManager::instance->DownloadSelfCountryLeaderBoard();
    // Three seconds leave room for the two of latency and the answer itself.
    ASSERT_TRUE(Play("wait-real 3")) << runner.error();
    // One is subtracted because FrameOf looks strictly later, and the request may be traced on the
    // same frame as the last entry.
    const int sent = FrameOf("backend.request", "leaderboard", before - 1);
    const int answered = FrameOf("backend.answer", "leaderboard ok", before - 1);
    // A missing entry comes back as -1; stopping here keeps it out of the subtraction below.
    ASSERT_GT(sent, 0);
    ASSERT_GT(answered, 0);
    EXPECT_GE(answered - sent, 120);  // 2 s at 60 frames a second
}

}  // namespace

}  // namespace backend_commands_test
