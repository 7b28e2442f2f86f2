// The driver as a player's hands and eyes: touches land only where a finger could reach the
// element, screens count as open once they have come to rest, events are expected, counted and
// expected absent, and a script can relaunch the game on the same profile.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "HostTestSupport.h"
#include "hosts/headless/DriveSession.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/IsoTime.h"
#include "hosts/headless/ScenarioRunner.h"
#include "hosts/headless/ScreenProbe.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"

#include "platform/ads/AdServices.h"
#include "platform/ads/SimulatedMediationService.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"
#include "platform/fpskit/AimBot.h"
#include "platform/fpskit/FPSPlayer.h"

namespace player_hands_test {

namespace {

using headless::ScenarioRunner;
using platform::engine::FrameLoop;
using testing::HasSubstr;

constexpr const char* kBattle = "0/Hall/Hallmiddle/Btn_Battle";

class PlayerHandsTest : public BootedGameTest {
protected:
    bool Play(const std::string& script) {
        out.str({});
        std::istringstream in(script);
        return runner.Load(in, "hands.txt") && runner.Run();
    }

    // The calendar the first hall of a day puts up, closed as a player closes it.
    void CloseCalendar() {
        ASSERT_TRUE(
            Play("until-open SEVENDAY_UI 5\n"
                 "tap 3/Sign/signPanel/Btn_Close\n"
                 "until-closed SEVENDAY_UI 2\n"))
            << runner.error();
    }

    std::ostringstream out;
    ScenarioRunner runner{out};
};

TEST_F(PlayerHandsTest, TouchesStopAtWhatCoversTheElementAndForceClicksThrough) {
    // The calendar's mask lies over the hall: the touch meets it, whatever the command.
    ASSERT_TRUE(Play("until-open SEVENDAY_UI 5")) << runner.error();
    for (const std::string& line :
         {std::string("tap ") + kBattle, std::string("long-press ") + kBattle + " 0.5",
          std::string("until-shown ") + kBattle + " 0.2"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(Play(line));
        EXPECT_THAT(runner.error(), HasSubstr("covered by \"3/Sign/"));
        EXPECT_TRUE(GUIManager::isOpen(UINames::SEVENDAY_UI));
        EXPECT_FALSE(GUIManager::isOpen(UINames::MAPBIG_UI));
    }
    // The old click goes through anything, for a test that needs a state a player cannot reach.
    EXPECT_TRUE(Play(std::string("tap ") + kBattle + " --force\nexpect-open MAPBIG_UI"))
        << runner.error();
}

TEST_F(PlayerHandsTest, AnElementOffScreenOrUnderAFullScreenAdCannotBeTouched) {
    CloseCalendar();
    // Moved off the stage, as a show animation starts it: not there for a finger.
    ASSERT_TRUE(Play(std::string("set ") + kBattle + " x -5000")) << runner.error();
    EXPECT_FALSE(Play(std::string("tap ") + kBattle));
    EXPECT_THAT(runner.error(), HasSubstr("it is off screen at (-5000,"));
    ASSERT_TRUE(Play(std::string("set ") + kBattle + " x 540")) << runner.error();

    // An interstitial over the game takes every touch until it closes (a second later).
    auto& ads = platform::ads::AdServices::SimulatedMediation();
    ads.LoadInterstitial();
    ASSERT_TRUE(Play("wait 1")) << runner.error();
    ASSERT_TRUE(ads.IsInterstitialReady());
    ads.ShowInterstitial();
    FrameLoop::Step();
    ASSERT_TRUE(ads.interstitialShowing());
    EXPECT_FALSE(Play(std::string("tap ") + kBattle));
    EXPECT_THAT(runner.error(), HasSubstr("a full-screen interstitial ad is showing"));
    EXPECT_FALSE(Play("tap /NoSuchObject"));
    EXPECT_THAT(runner.error(), HasSubstr("a full-screen interstitial ad is showing"));
    EXPECT_TRUE(Play(std::string("until-shown ") + kBattle + " 3\ntap " + kBattle +
                     "\nuntil-open MAPBIG_UI 2"))
        << runner.error();
}

TEST_F(PlayerHandsTest, UntilOpenReturnsOnceTheShowTransitionHasEnded) {
    ASSERT_TRUE(FrameLoop::RunUntil([] { return GUIManager::isOpen(UINames::SEVENDAY_UI); }, 600));
    // Asked open is not yet seen: it still loads or slides in.
    EXPECT_NE(headless::ScreenProbe::WhyNotSettled(UINames::SEVENDAY_UI), "");
    ASSERT_TRUE(Play("until-open SEVENDAY_UI 5")) << runner.error();
    EXPECT_EQ(headless::ScreenProbe::WhyNotSettled(UINames::SEVENDAY_UI), "");
    // And its close button takes the tap at once.
    EXPECT_TRUE(Play("tap 3/Sign/signPanel/Btn_Close\nuntil-closed SEVENDAY_UI 2"))
        << runner.error();
    EXPECT_THAT(headless::ScreenProbe::WhyNotSettled(UINames::SEVENDAY_UI), "closed");
}

TEST_F(PlayerHandsTest, EventsAreExpectedCountedAndExpectedAbsentWithinAWindow) {
    CloseCalendar();
    struct Case {
        std::string line;
        const char* failure;  // null when the line passes
    };
    const Case cases[] = {
        {"expect-no-pref NoSuchKey", nullptr},
        {"expect-no-pref weapon", "expected no key \"weapon\", found it holding 1100000000"},
        {"expect-trace screen.open Hall --count 1", nullptr},
        {"expect-trace screen.open Hall --count 2",
         "expected a trace entry screen.open holding \"Hall\" 2 times, found once"},
        {"expect-no-trace screen.open Mapbig", nullptr},
        {"expect-no-trace screen.close Sign",
         "expected no trace entry screen.close holding \"Sign\", found once (the first: \"Sign\")"},
        // Windows start now: what happened before does not count.
        {"expect-no-trace screen.close --within 0.5", nullptr},
        {"expect-trace screen.close --count 0 --within 0.5", nullptr},
        {"expect-trace screen.open --within 0.2",
         "expected a trace entry screen.open within 0.2 s, found none"},
        // Log lines, kept without a trace file.
        {"expect-log log 加载完成", nullptr},
        {"expect-no-log error", nullptr},
        {"expect-log error Nothing-like-this", "expected an error line holding"},
        {"expect-no-log any 加载完成", "expected no log line holding \"加载完成\", found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Play(c.line), c.failure == nullptr) << runner.error();
        if (c.failure != nullptr) {
            EXPECT_THAT(runner.error(), HasSubstr(c.failure));
        }
    }
    // A window ends at the first entry it must not see.
    const std::string opening = std::string("expect-no-trace screen.open Mapbig --within 5");
    const auto start = platform::engine::Time::timeAsDouble();
    ASSERT_TRUE(Play(std::string("tap ") + kBattle)) << runner.error();
    EXPECT_FALSE(Play(opening));
    EXPECT_THAT(runner.error(), HasSubstr("expected no trace entry screen.open holding \"Mapbig\""
                                          " within 5 s, found once"));
    EXPECT_LT(platform::engine::Time::timeAsDouble() - start, 1.0);
}

TEST_F(PlayerHandsTest, EngineObjectsAreFoundDumpedAndToldApartByIndex) {
    using platform::engine::GameObject;
    GameObject* panel = GameObject::Create("DriverPanel");
    GameObject::Create("Slot", panel)->AddComponent<platform::engine::ui::Text>()->SetText("One");
    GameObject::Create("Slot", panel)->AddComponent<platform::engine::ui::Text>()->SetText("Two");
    ASSERT_TRUE(
        Play("find \"?name=Slot;under=/DriverPanel\"\n"
             "expect /DriverPanel/#1 text Two\n"
             "expect /DriverPanel/Slot text One\n"
             "dump /DriverPanel 1\n"))
        << runner.error();
    EXPECT_EQ(out.str(),
              "/DriverPanel/Slot\n/DriverPanel/#1\n"
              "/DriverPanel\n  /DriverPanel/Slot \"One\"\n  /DriverPanel/#1 \"Two\"\n");
    EXPECT_FALSE(Play("expect /DriverPanel/#2 text Two"));
    EXPECT_THAT(runner.error(), HasSubstr("no active engine object at \"/DriverPanel/#2\""));
    EXPECT_FALSE(Play("find \"?kind=button;under=/DriverPanel\""));
    EXPECT_THAT(runner.error(), HasSubstr("engine objects have no kind"));

    headless::DriveSession session;
    const auto ask = [&session](const std::string& line) {
        return nlohmann::json::parse(session.Handle(line));
    };
    nlohmann::json answer = ask(R"({"cmd":"find","path":"/DriverPanel","text":"Two"})");
    ASSERT_TRUE(answer["ok"]) << answer.dump();
    ASSERT_EQ(answer["matches"].size(), 1u);
    EXPECT_EQ(answer["matches"][0]["path"], "/DriverPanel/#1");
    answer = ask(R"({"cmd":"dump","path":"/DriverPanel","depth":1})");
    ASSERT_TRUE(answer["ok"]) << answer.dump();
    EXPECT_EQ(answer["tree"]["children"][1]["text"], "Two");
}

TEST_F(PlayerHandsTest, DriveRequestsWithUnknownMembersFailNamingThem) {
    headless::DriveSession session;
    const auto ask = [&session](const std::string& line) {
        return nlohmann::json::parse(session.Handle(line));
    };
    const std::pair<const char*, const char*> refused[] = {
        {R"({"id":3,"cmd":"dump","dpeth":2})",
         "unknown member \"dpeth\" in a \"dump\" request (it takes id, cmd, path, depth)"},
        {R"({"cmd":"tap","args":["0/Hall"],"force":true})",
         "unknown member \"force\" in a \"tap\" request (it takes id, cmd, args)"},
        {R"({"cmd":"state","x":1,"y":2})", "unknown members \"x\", \"y\" in a \"state\" request"},
        {R"({"cmd":"find","name":"Btn_Battle","under":"0/Hall"})", "unknown member \"under\""},
        // Without a host that can relaunch, a restart says so.
        {R"({"cmd":"restart"})", "this host cannot restart the game"},
    };
    for (const auto& [request, reason] : refused) {
        SCOPED_TRACE(request);
        const nlohmann::json answer = ask(request);
        EXPECT_FALSE(answer["ok"]);
        EXPECT_THAT(answer["error"].get<std::string>(), HasSubstr(reason));
    }
    EXPECT_EQ(ask(R"({"id":3,"cmd":"dump","dpeth":2})")["id"], 3);
    // The log is there without a trace file, by level, from a cursor on.
    nlohmann::json log = ask(R"({"cmd":"log","since":0,"level":"log"})");
    ASSERT_TRUE(log["ok"]) << log.dump();
    ASSERT_FALSE(log["lines"].empty());
    EXPECT_EQ(log["lines"][0]["level"], "log");
    const long long next = log["next"];
    log = ask(R"({"cmd":"log","since":)" + std::to_string(next) + "}");
    EXPECT_TRUE(log["lines"].empty()) << log.dump();
}

TEST_F(PlayerHandsTest, TheBotPlaysWithTheProfileTheScriptNames) {
    CloseCalendar();
    ASSERT_TRUE(Play(std::string("tap ") + kBattle +
                     "\nuntil-shown ?name=Btn_Map1;under=0/Mapbig 5\n"
                     "tap ?name=Btn_Map1;under=0/Mapbig\n"
                     "until-shown 0/Mapsmall/Battle 5\n"
                     "tap 0/Mapsmall/Battle\n"
                     "wait 6.5\n"))
        << runner.error();
    using platform::fpskit::AimBot;
    const auto bot = [] {
        platform::fpskit::FPSPlayer* player = platform::fpskit::FPSPlayer::instance;
        return player != nullptr ? player->GetComponent<AimBot>() : nullptr;
    };
    // Changed mid-battle, the hands change in the next frame; "on" is the aim bot.
    const std::pair<const char*, AimBot::Mode> profiles[] = {
        {"bot casual", AimBot::Mode::Human},
        {"bot idle", AimBot::Mode::Idle},
        {"bot on", AimBot::Mode::Aim},
        {"bot skilled", AimBot::Mode::Human},
    };
    for (const auto& [line, mode] : profiles) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(Play(std::string(line) + "\nstep 2")) << runner.error();
        ASSERT_NE(bot(), nullptr);
        EXPECT_EQ(bot()->mode, mode);
        EXPECT_TRUE(bot()->enabled());
    }
    ASSERT_TRUE(Play("bot off\nstep 2")) << runner.error();
    EXPECT_FALSE(bot()->enabled());
}

// A relaunch inside one script: the same profile and service, the device clock running on (or
// set anew), the connection as asked, and the trace file holding both launches.
TEST(PlayerRestartTest, AScriptRestartsTheGameOnTheSameProfileAndDevice) {
    TempProfile profile;
    headless::HostOptions options;
    options.profile = profile.path() / "phone";
    options.assets = WAVESHOT_ASSET_DIR;
    options.service = profile.path() / "service.db";
    options.script = profile.path() / "restart.txt";
    options.traceFile = profile.path() / "trace.jsonl";
    std::ofstream(options.script) << "pref-set DriverMark int 7\n"
                                     "clock 2026-03-01T10:00:00Z\n"
                                     "restart --offline\n"
                                     "expect-pref DriverMark 7\n"
                                     "expect-trace screen.open Hall --count 1\n";
    std::int64_t now = 0;
    bool online = true;
    options.afterScript = [&] {
        now = platform::engine::Clock::UtcNowMilliseconds();
        online = platform::engine::Application::internetReachability() !=
                 platform::engine::NetworkReachability::NotReachable;
    };
    std::ostringstream out, err;
    ASSERT_EQ(headless::HeadlessHost::Run(options, out, err), 0) << out.str() << err.str();
    EXPECT_THAT(out.str(), HasSubstr("5 commands passed"));
    const std::int64_t set =
        headless::IsoTime::Parse("2026-03-01T10:00:00Z")->fields.ToMilliseconds();
    EXPECT_GE(now, set);
    EXPECT_LT(now, set + 10 * 60 * 1000) << "the clock ran on from where the script set it";
    EXPECT_FALSE(online);
    std::ifstream trace(options.traceFile);
    const std::string lines((std::istreambuf_iterator<char>(trace)),
                            std::istreambuf_iterator<char>());
    const auto count = [&lines](const std::string& text) {
        std::size_t n = 0;
        for (auto at = lines.find(text); at != std::string::npos; at = lines.find(text, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count(R"("category":"scene.load","detail":"Splash")"), 2u);

    // A relaunch to a set clock, in one more run.
    // Coins set by the script are a newer record than the service's: the login after the
    // relaunch uploads them instead of taking the older record back.
    std::ofstream(options.script) << "pref-set PlayerMoney int 5000\n"
                                     "restart --clock 2026-04-01T08:00:00Z --online\n"
                                     "wait 3\n"
                                     "expect-pref PlayerMoney 5000\n";
    ASSERT_EQ(headless::HeadlessHost::Run(options, out, err), 0) << out.str() << err.str();
    const std::int64_t april =
        headless::IsoTime::Parse("2026-04-01T08:00:00Z")->fields.ToMilliseconds();
    EXPECT_GE(now, april);
    EXPECT_LT(now, april + 10 * 60 * 1000);
    EXPECT_TRUE(online);
}

}  // namespace

}  // namespace player_hands_test
