/*
 * Checks how scenario text becomes commands, without running any of them. ParseLine turns one line
 * into a ScenarioCommand or throws a ScenarioError with the reason; Parse does this for a whole
 * stream, skips blank and comment lines, and puts the source name, line number and line text in
 * front of that reason. The tests compare the command fields for good input and the message text
 * for bad input, including input with control bytes or of enormous length.
 */
#include "hosts/headless/ScenarioScript.h"

#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hosts/headless/ScenarioError.h"
#include "ui/framework/UINames.h"

namespace scenario_script_test {

namespace {

using headless::ScenarioCommand;
using headless::ScenarioError;
using headless::ScenarioScript;
using Kind = ScenarioCommand::Kind;
using testing::HasSubstr;

TEST(ScenarioScriptTest, ReadsEveryCommandWithItsArguments) {
    // Expected fields of the parsed command; those a command does not use stay empty or 0.
    struct Case {
        const char* line;
        Kind kind;
        std::string subject;
        std::string value;
        double number;
    };
    // The number holds seconds or frames. Without a time, until-open gets 30, while "until-closed
    // HALL_UI 2" gets 2. Screen names do not go into subject, which stays empty for these rows.
    // The last row has blanks and a tab in front and a carriage return behind, as a file with
    // Windows line ends would give, and none of them reach the command.
    const Case cases[] = {
        {"wait 2.5", Kind::Wait, "", "", 2.5},
        {"wait-real 0", Kind::WaitReal, "", "", 0.0},
        {"step 10", Kind::Step, "", "", 10.0},
        {"tap 0/Hall/Hallmiddle/Btn_Battle", Kind::Tap, "0/Hall/Hallmiddle/Btn_Battle", "", 0.0},
        {"tap \"0/Hall/Btn_Luck draw\"", Kind::Tap, "0/Hall/Btn_Luck draw", "", 0.0},
        {"back", Kind::Back, "", "", 0.0},
        {"until-open HALL_UI", Kind::UntilOpen, "", "", 30.0},
        {"until-closed HALL_UI 2", Kind::UntilClosed, "", "", 2.0},
        {"until-shown 0/Hall/#1 5", Kind::UntilShown, "0/Hall/#1", "", 5.0},
        // The expected text is the rest of the line as written, or one quoted text.
        {"expect-text 0/Hall/Name   LUCKY  DRAW # 1  ", Kind::ExpectText, "0/Hall/Name",
         "LUCKY  DRAW # 1", 0.0},
        {"expect-text 0/Hall/Name \"  padded \\\"x\\\" \"", Kind::ExpectText, "0/Hall/Name",
         "  padded \"x\" ", 0.0},
        {"expect-text 0/Hall/Name \"\"", Kind::ExpectText, "0/Hall/Name", "", 0.0},
        {"expect-text 0/Hall/Name 选择地图", Kind::ExpectText, "0/Hall/Name", "选择地图", 0.0},
        {"expect-pref weapon 1100000000", Kind::ExpectPref, "weapon", "1100000000", 0.0},
        {"expect-scene Start", Kind::ExpectScene, "Start", "", 0.0},
        {"expect-quit", Kind::ExpectQuit, "", "", 0.0},
        {"tz CET-1CEST,M3.5.0,M10.5.0/3", Kind::TimeZone, "CET-1CEST,M3.5.0,M10.5.0/3", "", 0.0},
        {"prefs", Kind::Prefs, "", "", 0.0},
        {"  \tstep 1\r", Kind::Step, "", "", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ScenarioCommand command = ScenarioScript::ParseLine(c.line);
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.subject, c.subject);
        EXPECT_EQ(command.value, c.value);
        EXPECT_DOUBLE_EQ(command.number, c.number);
    }

    const ScenarioCommand open = ScenarioScript::ParseLine("expect-open GAMESETTING_UI");
    // Compares addresses: the parser has to point at the shared UINames constant itself, and an
    // equal copy would not do.
    EXPECT_EQ(open.screen, &UINames::GAMESETTING_UI);
    const ScenarioCommand clock = ScenarioScript::ParseLine("clock 2026-03-14T08:30:00+08:00");
    // Stops the test if there is no time, since reading an empty optional on the next line would
    // be undefined.
    ASSERT_TRUE(clock.time.has_value());
    // The offset is kept in seconds east of UTC, so +08:00 gives 28800.
    EXPECT_EQ(clock.time->utcOffsetSeconds, 8 * 3600);
}

TEST(ScenarioScriptTest, RefusesBadLinesSayingWhy) {
    // The reason is matched as a substring, so a row may give just the telling part of a message.
    struct Case {
        const char* line;
        const char* reason;
    };
    // Numbers must fit as a whole: "1s" is refused for its trailing letter, and "nan" and "1e9"
    // are refused although common float parsers read them. Frame counts must be whole and at least
    // 1. The line "tap 0/Hall/Btn_Luck draw" stands here twice on purpose, once for the usage text
    // and once for the quoting hint, since its message has to hold both.
    const Case cases[] = {
        {"jump 3", "unknown command \"jump\" (commands: wait, wait-real, step"},
        {"\"wait\" 1", "unknown command \"wait\""},
        {"wait", "usage: wait SECONDS"},
        {"wait 1 2", "usage: wait SECONDS"},
        {"wait -1", "\"-1\" is not a number of seconds"},
        {"wait 1s", "\"1s\" is not a number of seconds"},
        {"wait nan", "\"nan\" is not a number of seconds"},
        {"wait 1e9", "\"1e9\" is not a number of seconds"},
        {"step 0", "\"0\" is not a number of frames"},
        {"step 1.5", "\"1.5\" is not a number of frames"},
        {"tap", "usage: tap PATH"},
        {"tap 0/Hall/Btn_Luck draw", "usage: tap PATH"},
        {"tap 0//Btn", "bad element path \"0//Btn\""},
        {"tap 0//Hall", "bad element path"},
        {"tap \"0/Hall", "unterminated quoted argument"},
        {"tap \"0/Hall\"x", "a blank must follow a quoted argument"},
        {"expect-open HALL", "unknown screen \"HALL\" (screens: HALL_UI, MAPBIG_UI"},
        {"until-open HALL_UI soon", "\"soon\" is not a number of seconds"},
        {"expect-text 0/Hall", "usage: expect-text PATH TEXT"},
        {"expect-text 0/Hall \"a\" b", "nothing may follow the quoted text"},
        {"clock tomorrow", "\"tomorrow\" is not an ISO-8601 time"},
        {"tz Nowhere", "Nowhere"},
        {"back now", "usage: back"},
        {"expect-page 0/Hall c1", "usage: expect-page PATH CONTROLLER PAGE"},
        {"expect-page 0/Hall c1 -1", "\"-1\" is not a page index"},
        {"expect-hidden", "usage: expect-hidden PATH"},
        {"slide 0/Setting/Slider", "usage: slide PATH VALUE"},
        {"slide 0/Setting/Slider half", "\"half\" is not a slider value"},
        // A path or query with blanks left unquoted falls apart into arguments: the message
        // gives the quoting rule with the argument as it was meant.
        {"tap 0/Hall/Btn_Luck draw", "must be quoted as one argument: \"0/Hall/Btn_Luck draw\""},
        {"find ?text=START GAME", "must be quoted as one argument: \"?text=START GAME\""},
        {"tap 0/Hall --forcefully", "usage: tap PATH [--force]"},
        {"type 0/Hall/Name x y", "where only --force may follow"},
        {"long-press 0/Hall soon", "\"soon\" is not a number of seconds"},
        {"restart --clock tomorrow", "\"tomorrow\" is not an ISO-8601 time"},
        {"restart --turbo", "\"--turbo\" is not an option of restart"},
        {"restart --offline --online", "or is given twice"},
        {"restart --language Klingon", "unknown system language \"Klingon\""},
        {"restart --tz", "--tz needs a value"},
        {"expect-trace screen.open --count 1.5", "\"1.5\" is not a whole count"},
        {"expect-trace screen.open --count", "--count needs a value"},
        {"expect-trace screen.open Hall extra", "usage: expect-trace CATEGORY [TEXT]"},
        {"expect-no-trace screen.open --count 1", "usage: expect-no-trace CATEGORY [TEXT]"},
        {"expect-trace screen.open --within 1 --within 2", "--within is given twice"},
        {"expect-log loud x", "\"loud\" is not a log level (any, log, warning, error)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            (void)ScenarioScript::ParseLine(c.line);
            // Reached when nothing was thrown. An exception of another type is not caught here and
            // fails the test by itself.
            ADD_FAILURE() << "accepted";
        } catch (const ScenarioError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.reason));
        }
    }
}

TEST(ScenarioScriptTest, SkipsBlankAndCommentLinesAndNamesTheLineOfAnError) {
    std::istringstream good("# a comment\n\n   # indented comment\nstep 1\r\n\nwait 0.5\n");
    const auto commands = ScenarioScript::Parse(good, "good.txt");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].line, 4);
    // The line ended in "\r\n"; the carriage return must not stay in the text that error messages
    // echo.
    EXPECT_EQ(commands[0].text, "step 1");
    EXPECT_EQ(commands[1].line, 6);

    std::istringstream bad("step 1\n# fine\nwiat 2\nstep 1\n");
    try {
        (void)ScenarioScript::Parse(bad, "bad.txt");
        ADD_FAILURE() << "accepted";
    } catch (const ScenarioError& error) {
        EXPECT_THAT(error.what(), testing::StartsWith("bad.txt:3: wiat 2: unknown command"));
    }
}

TEST(ScenarioScriptTest, ScriptsFromOtherEditorsAndDamagedFilesGetAWholeShortMessage) {
    // A byte-order mark before the first line is no part of the command.
    std::istringstream bom("\xEF\xBB\xBFstep 1\nwait 0.5\n");
    const auto commands = ScenarioScript::Parse(bom, "bom.txt");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, Kind::Step);

    // Five characters of "step " and 10 * 1024 * 1024 digits make 10485765 bytes, the length
    // expected in the last message below.
    const std::string huge = "step " + std::string(10 * 1024 * 1024, '9');
    struct Case {
        std::string script;
        std::string message;
    };
    // The first script is built with an explicit length of 15, 7 bytes for "step 1\n" and 8 for
    // the second line, because a string made from a plain literal would end at the NUL. Control
    // bytes are expected spelled out, as \x00 and \x1b, both in the echoed line and in the quoted
    // argument.
    const Case cases[] = {
        // A NUL byte must not end the message before its reason.
        {std::string("step 1\nwait\0 2\n", 15),
         "nul.txt:2: wait\\x00 2: unknown command \"wait\\x00\" (commands:"},
        {std::string("expect-open \x1b[2JHALL_UI\n"),
         "nul.txt:1: expect-open \\x1b[2JHALL_UI: unknown screen \"\\x1b[2JHALL_UI\""},
        // A 10 MB line is cut in the message, with its length.
        {huge + "\n", "nul.txt:1: step 9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::istringstream in(c.script);
        try {
            (void)ScenarioScript::Parse(in, "nul.txt");
            ADD_FAILURE() << "accepted";
        } catch (const ScenarioError& error) {
            // what() is a C string, so a raw NUL in the message would cut it off here before the
            // reason, and the expected start would no longer match.
            const std::string message = error.what();
            EXPECT_THAT(message, testing::StartsWith(c.message));
            // Short enough to read, with the whole list of commands.
            EXPECT_LT(message.size(), 480u);
            EXPECT_EQ(message.find('\0'), std::string::npos);
        }
    }
    // Parses the huge line again to check the later part of the message, which the table's
    // expected start does not reach.
    std::istringstream in(huge + "\n");
    try {
        (void)ScenarioScript::Parse(in, "long.txt");
        ADD_FAILURE() << "accepted";
    } catch (const ScenarioError& error) {
        // The length given is that of the whole line, "step " included; the argument quoted after
        // the colon begins directly with the digits.
        EXPECT_THAT(error.what(), HasSubstr("... (10485765 bytes): \"9999"));
        EXPECT_THAT(error.what(), HasSubstr("is not a number of frames"));
    }
}

}  // namespace

}  // namespace scenario_script_test
