/*
 * Feeds short scenario scripts to a runner over a booted game and checks two things: the state the
 * game is left in, and the exact wording of the error when a script fails. Most tests go through
 * the fixture's Play, which loads a string and runs it on the test's one runner, so game state,
 * clock and zone carry over from one Play to the next within a test. A failed run is judged by
 * runner.error(), and printed output by the stream given to the runner.
 */
#include "hosts/headless/ScenarioRunner.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "hosts/headless/IsoTime.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/Clock.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/uikit/Root.h"

namespace scenario_runner_test {

namespace {

using headless::ScenarioRunner;
using platform::engine::Time;
using testing::HasSubstr;

// Notes the frames in which the back key went down and up.
class BackKeyWatcher : public platform::engine::Behaviour {
public:
    std::vector<int> downs;
    std::vector<int> ups;

    // Stores frame numbers instead of a flag, so a test can check both the exact frame and that
    // the key went down and up once.
    void Update() override {
        using platform::engine::Input;
        using platform::engine::KeyCode;
        if (Input::GetKeyDown(KeyCode::Escape)) {
            downs.push_back(Time::frameCount());
        }
        if (Input::GetKeyUp(KeyCode::Escape)) {
            ups.push_back(Time::frameCount());
        }
    }
};

class ScenarioRunnerTest : public BootedGameTest {
protected:
    // Loads and runs `script`; false with runner.error() as a real run would report it.
    bool Play(const std::string& script) {
        // The name given to Load is the prefix of error messages, as in "test.txt:3: ...". A
        // script refused while loading returns false before Run is reached.
        std::istringstream in(script);
        if (!runner.Load(in, "test.txt")) {
            return false;
        }
        return runner.Run();
    }

    // Must stay declared before runner: members are initialized in declaration order, and runner
    // is constructed from this stream.
    std::ostringstream out;
    ScenarioRunner runner{out};
};

TEST_F(ScenarioRunnerTest, DrivesTheHallThroughTheCheckedInScenario) {
    ASSERT_TRUE(
        runner.LoadFile(std::string(WAVESHOT_SOURCE_DIR) + "/tests/scenarios/boot_to_hall.txt"))
        << runner.error();
    EXPECT_TRUE(runner.Run()) << runner.error();
    EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
}

TEST_F(ScenarioRunnerTest, StopsAtTheFirstFailedExpectationSayingWhatItFound) {
    // The message is the part expected right after the file name, line number and echoed command.
    // It may stop early, since it is matched as a substring.
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"expect-open GAMESETTING_UI", "expected the screen open, found it closed"},
        {"expect-closed HALL_UI", "expected the screen closed, found it open"},
        {"until-open GAMESETTING_UI 0.5",
         "expected the screen open and settled within 0.5 s, found it closed"},
        {"expect-text 0/Hall/Hallmiddle/Btn_Battle/Battle_Text Someone",
         "expected the text \"Someone\", found \"BATTLE\""},
        {"expect-text 0/Hall/Halltop/Nmae x",
         "no element \"Nmae\" under \"0/Hall/Halltop\" (its children: \"Top_Bar\""},
        {"tap 0/Hall/Hallmiddle/Btn_Battle/Battle_Text/x",
         "\"0/Hall/Hallmiddle/Btn_Battle/Battle_Text\" has no children"},
        {"tap 9/Hall", "no element \"9\" under the root"},
        {"until-shown 0/Hall/Nowhere 0.1",
         "expected an element a player can tap within 0.1 s, found: no element"},
        {"expect-scene Menu", "expected the active scene \"Menu\", found \"Start\""},
        {"expect-pref NoSuchKey 1", "expected NoSuchKey=1, found no such key"},
        {"expect-pref weapon 0", "expected weapon=0, found weapon=1100000000"},
        {"expect-quit", "expected the game to have asked to quit, found it running"},
        {"expect-page 0/Hall/Hallmiddle/Btn_Luckdraw c1 1", "expected page 1, found page 0"},
        {"expect-page 0/Hall/Halltop/Name c1 0",
         "expected a controller \"c1\", found the element has none of that name"},
        {"expect-hidden 0/Hall/Halltop/Name", "expected the element hidden, found it visible"},
        {"expect-visible 0/Hall/Nowhere", "no element \"Nowhere\""},
        {"slide 0/Hall/Halltop/Name 5", "expected a slider, found another kind of element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(Play(std::string("until-open HALL_UI\nstep 1\n") + c.line + "\nstep 1\n"));
        EXPECT_THAT(runner.error(),
                    HasSubstr(std::string("test.txt:3: ") + c.line + ": " + c.message));
        EXPECT_EQ(runner.commandsRun(), 2);
    }
}

TEST_F(ScenarioRunnerTest, AHugeLineIsCutInTheFailureItCauses) {
    const std::string huge(10'000'000, 'x');
    const std::string lines[] = {
        "expect-text 0/Hall/Hallmiddle/Btn_Battle/Battle_Text " + huge,
        "expect-pref weapon " + huge,
        "expect-pref " + huge + " 1",
        "expect-scene " + huge,
    };
    // Brings the hall up first, so the huge expect-text line fails on comparing the text and not
    // on a missing element.
    ASSERT_TRUE(Play("until-shown 0/Hall/Hallmiddle/Btn_Battle 5")) << runner.error();
    for (const std::string& line : lines) {
        // Traces 40 characters, or a failure here would itself print ten million.
        SCOPED_TRACE(line.substr(0, 40));
        EXPECT_FALSE(Play(line));
        // The huge text can turn up twice, in the echoed line and again as the expected value, so
        // both have to be cut to stay under the limit.
        EXPECT_LT(runner.error().size(), 1000u);
        EXPECT_THAT(runner.error(), HasSubstr("... (10000000 bytes)"));
    }
    // Runs the first line once more to check that the value found still follows the shortened
    // expected one.
    EXPECT_FALSE(Play("expect-text 0/Hall/Hallmiddle/Btn_Battle/Battle_Text " + huge));
    EXPECT_THAT(runner.error(), HasSubstr("expected the text \"xxxx"));
    EXPECT_THAT(runner.error(), HasSubstr("found \"BATTLE\""));
}

TEST_F(ScenarioRunnerTest, RefusesToTapWhatAPlayerCannotReach) {
    ASSERT_TRUE(Play("until-shown 0/Hall/Hallmiddle/Btn_Battle")) << runner.error();
    // The UI tree takes dots between names where scripts take slashes; the error below names the
    // ancestor in the dotted form.
    auto* middle = platform::uikit::Root::inst().GetChildByPath("0.Hall.Hallmiddle");
    ASSERT_NE(middle, nullptr);
    // Hides the parent and not the button, so the refusal has to come from looking up the chain of
    // ancestors.
    middle->SetVisible(false);
    EXPECT_FALSE(Play("tap 0/Hall/Hallmiddle/Btn_Battle"));
    EXPECT_THAT(runner.error(), HasSubstr("found: its ancestor \"0.Hall.Hallmiddle\" is hidden"));
    // The index form reaches the same element.
    middle->SetVisible(true);
    // Here #1 stands for Hallmiddle and #0 for Btn_Battle. The tap succeeding also shows that the
    // refusal above came from the hidden parent.
    EXPECT_TRUE(Play("tap 0/Hall/#1/#0")) << runner.error();
}

TEST_F(ScenarioRunnerTest, BackIsTheEscapeKeyDownInOneFrameAndUpInTheNext) {
    auto* watcher = platform::engine::GameObject::Create("Watcher")->AddComponent<BackKeyWatcher>();
    // Runs a frame with the watcher in place before the baseline is read, so the counts below
    // start from a running component.
    platform::engine::FrameLoop::Step();
    const int before = Time::frameCount();
    ASSERT_TRUE(Play("back")) << runner.error();
    // With a baseline of 10, the key goes down in frame 11 and up in frame 12, and the command
    // returns with the game at frame 12.
    EXPECT_EQ(watcher->downs, std::vector<int>{before + 1});
    EXPECT_EQ(watcher->ups, std::vector<int>{before + 2});
    EXPECT_EQ(Time::frameCount(), before + 2);
}

TEST_F(ScenarioRunnerTest, WaitsInGameTimeAndNeverHangsOnAFrozenGame) {
    const double start = Time::timeAsDouble();
    ASSERT_TRUE(Play("wait 2.5\nstep 3")) << runner.error();
    // Expects 2.5 s plus three frames of 1/60 s, 2.55 s in total. A wait ends on a frame boundary,
    // hence the tolerance of one frame, with a little more for rounding.
    EXPECT_NEAR(Time::timeAsDouble() - start, 2.5 + 3.0 / 60.0, 1.0 / 60.0 + 1e-6);

    // At scale 0 game time stands still, so a wait that just looped until its time had passed
    // would never return.
    Time::SetTimeScale(0.0f);
    const double frozen = Time::timeAsDouble();
    EXPECT_FALSE(Play("wait 1"));
    EXPECT_THAT(runner.error(), HasSubstr("test.txt:1: wait 1: expected 1 s of game time to pass, "
                                          "found 0 s at time scale 0"));
    const double real = Time::realtimeSinceStartupAsDouble();
    // Real time goes on at scale 0, so this wait finishes while the game clock stays exactly where
    // it was.
    ASSERT_TRUE(Play("wait-real 0.5")) << runner.error();
    EXPECT_DOUBLE_EQ(Time::timeAsDouble(), frozen);
    EXPECT_NEAR(Time::realtimeSinceStartupAsDouble() - real, 0.5, 1.0 / 60.0 + 1e-6);
}

TEST_F(ScenarioRunnerTest, SetsTheClockAndItsZone) {
    // In a POSIX zone rule the sign is reversed: CST-8 is eight hours ahead of UTC. A time without
    // an offset is taken as local, so it reads back unchanged.
    ASSERT_TRUE(Play("tz CST-8\nclock 2026-03-14T08:30:00")) << runner.error();
    EXPECT_EQ(headless::IsoTime::Format(platform::engine::Clock::LocalNow()),
              "2026-03-14T08:30:00");
    EXPECT_EQ(platform::engine::Clock::LocalZone().Rule(), "CST-8");
    // The zone is still CST-8 from the Play above, so 08:30 UTC becomes 16:30 local. The
    // comparison stops at the minutes because the step moves the clock on a little.
    ASSERT_TRUE(Play("clock 2026-03-14T08:30:00Z\nstep 1")) << runner.error();
    EXPECT_EQ(headless::IsoTime::Format(platform::engine::Clock::LocalNow()).substr(0, 16),
              "2026-03-14T16:30");
}

TEST_F(ScenarioRunnerTest, PrintsAndComparesThePreferenceStoreSortedByKey) {
    using platform::engine::PlayerPrefs;
    // Stored in the order b, a, c, so printing in insertion order would fail the sort check. The
    // line break in a_name has to be printed as a backslash and n, or the entry would take two
    // lines.
    PlayerPrefs::SetFloat("b_volume", 0.5f);
    PlayerPrefs::SetString("a_name", "two\nlines");
    PlayerPrefs::SetInt("c_coins", -3);
    ASSERT_TRUE(
        Play("prefs\nexpect-pref b_volume 0.5\nexpect-pref a_name two\\nlines\n"
             "expect-pref c_coins -3"))
        << runner.error();
    // The hall has stored the fresh player's name and icon by now; every line is in key order.
    std::vector<std::string> lines;
    std::vector<std::string> keys;
    std::istringstream printed(out.str());
    for (std::string line; std::getline(printed, line);) {
        lines.push_back(line);
        // Compares keys without their values, as whole lines can sort differently: "ab" comes
        // before "ab1", yet "ab1=" comes before "ab=" because '1' is less than '='.
        keys.push_back(line.substr(0, line.find('=')));
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << out.str();
    EXPECT_THAT(lines, testing::IsSupersetOf({"a_name=two\\nlines", "b_volume=0.5", "c_coins=-3",
                                              "weapon=1100000000"}));
}

}  // namespace

}  // namespace scenario_runner_test
