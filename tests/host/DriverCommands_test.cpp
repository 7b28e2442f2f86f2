/*
 * Runs the driver's script commands against a booted game and checks what they print, what they
 * change and how they word a failure. A script goes in as text, is loaded and run by one runner
 * per test, and leaves its output in a shared stream and its failure in the runner's error. The
 * game is not rebooted between scripts of a test, so texts, time scale and scene carry over from
 * one to the next. The test of bad arguments parses single lines without running them.
 */
#include "hosts/headless/DriverCommands.h"

#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "hosts/headless/ScenarioError.h"
#include "hosts/headless/ScenarioRunner.h"
#include "hosts/headless/ScenarioScript.h"

#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace driver_commands_test {

namespace {

using headless::ScenarioError;
using headless::ScenarioRunner;
using headless::ScenarioScript;
using testing::HasSubstr;

// The element most tests here act on; its child Battle_Text holds the text BATTLE.
constexpr const char* kButton = "0/Hall/Hallmiddle/Btn_Battle";

class DriverCommandsTest : public BootedGameTest {
protected:
    // The base boots the game up to the request for the hall; the wait of up to 5 s then gives the
    // button time to appear, so the tests can address it at once.
    void SetUp() override {
        BootedGameTest::SetUp();
        ASSERT_TRUE(Play(std::string("until-shown ") + kButton + " 5")) << runner.error();
    }

    // False when the script cannot be loaded or when a command fails; runner.error() tells why in
    // both cases. The output is cleared first, so it holds the latest script's lines alone.
    bool Play(const std::string& script) {
        output.str({});
        std::istringstream in(script);
        return runner.Load(in, "t.txt") && runner.Run();
    }

    // Declared before the runner, which is constructed with it and writes to it: members are built
    // in this order and destroyed in reverse.
    std::ostringstream output;
    ScenarioRunner runner{output};
};

TEST_F(DriverCommandsTest, QueriesAndPointsLocateTheSameElementsAsPaths) {
    EXPECT_TRUE(
        Play("expect ?name=Btn_Battle kind button\n"
             "expect ?text=BATTLE;nth=0 text BATTLE\n"
             "expect \"?kind=text;text=BATTLE;under=0/Hall\" text BATTLE\n"
             "find ?name=Btn_Battle\n"))
        << runner.error();
    // An exact comparison: find prints the path, and the three passing expect commands print
    // nothing.
    EXPECT_EQ(output.str(), std::string(kButton) + "\n");

    // The battle button's centre is where a finger lands on it.
    ASSERT_TRUE(Play(std::string("get ") + kButton + " x\nget " + kButton + " y\nget " + kButton +
                     " width\nget " + kButton + " height\n"));
    // The four get commands print one number each, read back in the same order. The extraction
    // skips the line breaks between them.
    std::istringstream numbers(output.str());
    float x = 0, y = 0, w = 0, h = 0;
    numbers >> x >> y >> w >> h;
    // Half the size is added to x and y to reach the centre: an element at x 100 with width 40 is
    // tapped at x 120.
    EXPECT_TRUE(Play("tap-at " + std::to_string(x + w / 2) + " " + std::to_string(y + h / 2)))
        << runner.error();

    EXPECT_FALSE(Play("tap ?name=NoSuchButton"));
    EXPECT_THAT(runner.error(), HasSubstr("no element matches \"?name=NoSuchButton\" (found 0"));
}

TEST_F(DriverCommandsTest, BadArgumentsAreRefusedWhenTheScriptIsRead) {
    // Each line with a part of the error it must give. All of them are refused by parsing alone,
    // before any command could act on the game.
    const std::pair<std::string, const char*> refused[] = {
        {"tap ?colour=red", "unknown query criterion \"colour\""},
        {"tap ?kind=spaceship", "unknown element kind \"spaceship\""},
        {"tap ?name=a;nth=-1", "\"nth\" must be a whole number"},
        {"get @12,x text", "bad point"},
        {"tap-at 1", "usage: tap-at X Y"},
        {"tap-at 1 nan", "is not a coordinate"},
        {"long-press 1 1 -2", "is not a number of seconds"},
        {"pref-set Money long 5", "the type must be int, float or string"},
        {"pref-set Money int 5.5", "is not an int"},
        // A key the save editor's export and import would not take back.
        {"pref-set " + std::string(300'000, 'k') + " int 1", "a key has 1 to 1024 bytes"},
        {"pref-set \"\" int 1", "a key has 1 to 1024 bytes"},
        {"timescale 1000", "is not a time scale"},
        {"wait-for ?name=x 1e9", "is not a number of seconds"},
        {"find 0/Hall", "find takes a query"},
        {"teleport 0/Hall", "unknown command \"teleport\""},
    };
    for (const auto& [line, message] : refused) {
        try {
            (void)ScenarioScript::ParseLine(line);
            // Reached when nothing was thrown. The failure is not fatal, so the remaining lines
            // are still tried.
            ADD_FAILURE() << line.substr(0, 80) << " was taken";
        } catch (const ScenarioError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message)) << line.substr(0, 80);
        }
    }
    // The longest key allowed: 1024 bytes pass, so the limit named in the error above is
    // inclusive.
    EXPECT_NO_THROW(
        (void)ScenarioScript::ParseLine("pref-set " + std::string(1024, 'k') + " int 1"));
}

TEST_F(DriverCommandsTest, PropertiesPreferencesAndTraceCanBeReadSetAndExpected) {
    const std::string text = std::string(kButton) + "/Battle_Text";
    // One script, because its steps build on each other: the text is read before it is changed,
    // and the preference is read before it is deleted. 0.25 is exact in binary, so it prints back
    // unchanged.
    EXPECT_TRUE(Play("get " + text +
                     " text\n"
                     "set " +
                     text +
                     " text Hello\n"
                     "expect " +
                     text +
                     " text Hello\n"
                     "pref-set Probe float 0.25\n"
                     "pref-get Probe\n"
                     "pref-delete Probe\n"
                     "expect-trace screen.open Hall\n"))
        << runner.error();
    // The two reading commands print a line each; set, expect and the other preference commands
    // add nothing.
    EXPECT_EQ(output.str(), "BATTLE\n0.25\n");
    EXPECT_FALSE(platform::engine::PlayerPrefs::HasKey("Probe"));

    // The label still reads Hello from the script before, which the error must report as the found
    // text.
    EXPECT_FALSE(Play("expect " + text + " text Bye"));
    EXPECT_THAT(runner.error(), HasSubstr("expected text \"Bye\", found \"Hello\""));
    EXPECT_FALSE(Play("expect-trace url"));
    EXPECT_THAT(runner.error(), HasSubstr("expected a trace entry url, found none"));
    EXPECT_FALSE(Play("get " + text + " colour"));
    EXPECT_THAT(runner.error(), HasSubstr("unknown property \"colour\""));

    // A scene the game has no builder for fails instead of loading nothing.
    const std::string scene = platform::engine::SceneManager::GetActiveScene().name();
    EXPECT_FALSE(Play("load-scene Nowhere"));
    EXPECT_THAT(runner.error(), HasSubstr("no scene named \"Nowhere\""));
    // The refused load must leave the active scene as it was.
    EXPECT_EQ(platform::engine::SceneManager::GetActiveScene().name(), scene);
}

TEST_F(DriverCommandsTest, WaitsRunInGameTimeAndSayWhatTheyFoundWhenTheyGiveUp) {
    // Measured in game time, not wall time, since the waits are counted in it. The tolerance of
    // 0.05 s leaves room for the wait ending on a frame rather than exactly at 2 s.
    const double start = platform::engine::Time::timeAsDouble();
    EXPECT_FALSE(Play("wait-for ?name=NeverThere 2"));
    EXPECT_THAT(runner.error(), HasSubstr("expected the element within 2 s"));
    EXPECT_NEAR(platform::engine::Time::timeAsDouble() - start, 2.0, 0.05);

    // Waits whose condition already holds pass, and an element that has not existed counts as
    // gone.
    EXPECT_TRUE(Play(std::string("wait-for ") + kButton + " 1\nwait-gone ?name=NeverThere 1\n" +
                     "wait-text " + kButton + "/Battle_Text BATTLE 1\n"))
        << runner.error();
    EXPECT_FALSE(Play(std::string("wait-gone ") + kButton + " 0.5"));
    EXPECT_THAT(runner.error(), HasSubstr("found it still shown"));
    EXPECT_FALSE(Play(std::string("wait-text ") + kButton + "/Battle_Text FIGHT 0.5"));
    EXPECT_THAT(runner.error(), HasSubstr("found \"BATTLE\""));

    // A frozen game does not let game time pass: the script's wait says so.
    EXPECT_FALSE(Play("timescale 0\nwait 1"));
    EXPECT_THAT(runner.error(), HasSubstr("at time scale 0"));
    // The scale is set back to 1 first, after which the same runner can wait again.
    EXPECT_TRUE(Play("timescale 1\nwait 0.5")) << runner.error();
}

TEST_F(DriverCommandsTest, DumpListsTheTreeWithPathsKindsTextsAndPages) {
    ASSERT_TRUE(Play("dump 0/Hall/Hallmiddle 1")) << runner.error();
    EXPECT_THAT(output.str(), HasSubstr("0/Hall/Hallmiddle [component]\n"));
    // The child's row is indented by two spaces for its level but still carries its full path, so
    // it can be copied into another command.
    EXPECT_THAT(output.str(), HasSubstr("  " + std::string(kButton) + " [button]"));
}

}  // namespace

}  // namespace driver_commands_test
