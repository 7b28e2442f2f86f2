/*
 * Runs the windowed play command and judges it from outside, by its exit status, its output and
 * the files it leaves. Each test takes its own output folder, has RunPlay start the command with a
 * script, requests or bare options, and reads back the screenshots or traces where there are some.
 * Exit status 0 means that the run succeeded, 1 that a step or request failed and 2 that the
 * command line was refused. The status is checked before the files, since a failed run may have
 * saved none.
 */
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "PlayRun.h"
#include "PngImage.h"

namespace play_command_test {

namespace {

// Reads in binary so that no byte is converted. A file that cannot be opened gives an empty
// string, not an error, which is why the trace test rules out an empty result before it compares.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PlayCommandTest, EveryLobbyScreenOpensByScriptAndIsSaved) {
    const std::filesystem::path folder = TestOutputFolder("lobby_screens");
    const PlayResult run = RunPlay(folder, "--profile profile --service service.db --script " +
                                               WindowScenario("lobby_screens.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("script: lobby_screens.txt:"), std::string::npos) << run.output;
    for (const char* screen : {"sign", "hall", "mapbig", "mapsmall", "weapons", "luckdraw",
                               "ranking", "profile", "settings", "rate", "quit"}) {
        SCOPED_TRACE(screen);
        // The list above must match the names under which lobby_screens.txt saves its shots.
        const PngImage shot = PngImage::Read(folder / (std::string(screen) + ".png"));
        EXPECT_EQ(shot.width, 1280);
        EXPECT_EQ(shot.height, 720);
        // A drawn screen, not an empty frame.
        EXPECT_GT(shot.DistinctColours(), 8);
    }
    // Screens differ from one another (the frame follows the game).
    const PngImage hall = PngImage::Read(folder / "hall.png");
    const PngImage weapons = PngImage::Read(folder / "weapons.png");
    EXPECT_GT(PngDifference::Of(hall, weapons).pixelShare, 0.2);
}

TEST(PlayCommandTest, AScriptedBattleIsPlayedThroughTheSettlementAndSaved) {
    // A quarter of the pixels keeps the software rasterizer quick; the stage scales.
    const std::filesystem::path folder = TestOutputFolder("battle_screens");
    const PlayResult run =
        RunPlay(folder, "--profile profile --service service.db --size 640x360 --script " +
                            WindowScenario("battle_screens.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const PngImage start = PngImage::Read(folder / "battle-start.png");
    const PngImage fight = PngImage::Read(folder / "battle-fight.png");
    const PngImage settlement = PngImage::Read(folder / "battle-settlement.png");
    for (const PngImage* shot : {&start, &fight, &settlement}) {
        EXPECT_EQ(shot->width, 640);
        EXPECT_EQ(shot->height, 360);
        EXPECT_GT(shot->DistinctColours(), 8);
    }
    // The HUD over the battle: the full health bar in the bottom-left corner, over the floor.
    const std::uint8_t* health = start.At(50, 340);
    // At half size this pixel is 100, 680 on the stage. Strong green with little red tells the bar
    // from what lies behind it.
    EXPECT_GT(health[1], 180);
    EXPECT_LT(health[0], 110);
    // The view turned to an enemy, and then the settlement covers the battle.
    EXPECT_GT(PngDifference::Of(start, fight).pixelShare, 0.05);
    EXPECT_GT(PngDifference::Of(fight, settlement).pixelShare, 0.3);
}

TEST(PlayCommandTest, AFailedExpectationClosesWithTheStatusOfRunAndNamesTheLine) {
    const std::filesystem::path folder = TestOutputFolder("failed_script");
    std::ofstream(folder / "bad.txt") << "until-shown 0/Hall/Hallmiddle/Btn_Battle 5\n"
                                         "expect-open WEAPON_UI\n";
    const PlayResult run =
        RunPlay(folder, "--profile profile --service service.db --script bad.txt");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("bad.txt:2: expect-open WEAPON_UI: expected the screen open, found "
                              "it closed"),
              std::string::npos)
        << run.output;
}

TEST(PlayCommandTest, TheSameScriptGivesTheSameTraceAsTheHeadlessCommand) {
    const std::filesystem::path folder = TestOutputFolder("same_trace");
    const std::string script =
        (std::filesystem::path(WAVESHOT_SOURCE_DIR) / "tests/scenarios/lobby_settings.txt")
            .string();
    // Both runs get the same seed, device id and script; the profile and the trace file have names
    // of their own.
    const std::string common =
        " --seed 7 --device-id same-device --service service.db --script '" + script + "'";
    const PlayResult headless =
        RunIn(folder, WAVESHOT_COMMAND, "run --profile a --trace headless.jsonl" + common);
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    // The headless run used this same service file, and the second run must start without it so
    // that nothing carries over.
    std::filesystem::remove(folder / "service.db");
    const PlayResult play = RunPlay(folder, "--profile b --trace window.jsonl" + common);
    ASSERT_EQ(play.exitCode, 0) << play.output;
    const std::string a = ReadFile(folder / "headless.jsonl");
    ASSERT_FALSE(a.empty());
    // EXPECT_TRUE keeps a failure to the message below; EXPECT_EQ would print the traces
    // themselves.
    EXPECT_TRUE(a == ReadFile(folder / "window.jsonl"))
        << "the traces differ: compare " << (folder / "headless.jsonl") << " and "
        << (folder / "window.jsonl");
}

TEST(PlayCommandTest, DriveAnswersRequestsAndTakesScreenshots) {
    const std::filesystem::path folder = TestOutputFolder("drive");
    const PlayResult run =
        RunPlay(folder, "--profile profile --service service.db --drive",
                "{\"id\":1,\"cmd\":\"until-shown\",\"args\":[\"0/Hall/Hallmiddle/Btn_Battle\",5]}\n"
                "{\"id\":2,\"cmd\":\"screenshot\",\"args\":[\"shots/hall.png\"]}\n"
                "{\"id\":3,\"cmd\":\"screenshot\",\"args\":[\"/proc/no/such/folder/x.png\"]}\n"
                "{\"id\":4,\"cmd\":\"state\"}\n"
                "{\"cmd\":\"quit\"}\n");
    // One request failed on purpose.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("{\"ok\":true,\"id\":2}"), std::string::npos) << run.output;
    // Request 3 fails because no folder can be created under /proc, and the run carries on: state
    // is still answered, and the failure shows up in the exit status at the end.
    EXPECT_NE(run.output.find("{\"ok\":false,\"id\":3,\"error\":\"screenshot "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\"screens\":[\"HALL_UI\""), std::string::npos) << run.output;
    const PngImage shot = PngImage::Read(folder / "shots/hall.png");
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 720);
}

TEST(PlayCommandTest, BadCommandLinesAreUsageErrors) {
    const std::filesystem::path folder = TestOutputFolder("usage");
    // Besides malformed or unknown values, this covers options refused for how they are combined:
    // --drive with --script, and --stay on its own.
    for (const char* arguments : {"--size 12x34", "--size wide", "--stay", "--drive --script x.txt",
                                  "--language Klingon"}) {
        SCOPED_TRACE(arguments);
        const PlayResult run = RunPlay(folder, arguments);
        EXPECT_EQ(run.exitCode, 2) << run.output;
    }
}

TEST(PlayCommandTest, TheWindowTakesTheAskedSize) {
    const std::filesystem::path folder = TestOutputFolder("size");
    std::ofstream(folder / "shot.txt") << "until-shown 0/Hall/Hallmiddle/Btn_Battle 5\n"
                                          "screenshot small.png\n";
    const PlayResult run =
        RunPlay(folder, "--profile profile --service service.db --size 640x480 --script shot.txt");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const PngImage shot = PngImage::Read(folder / "small.png");
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    // 640 x 480 shows the 16:9 stage with bars above and below: black rows at the top.
    const std::uint8_t* corner = shot.At(320, 5);
    // The stage takes 640x360 of the window, which leaves (480 - 360) / 2 = 60 rows above it, so
    // row 5 is in the bar. The channels are unsigned, so a sum of 0 means that each is 0.
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
}

}  // namespace

}  // namespace play_command_test
