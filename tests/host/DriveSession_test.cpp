/*
 * Talks to a headless drive session the way an outside program would: one JSON request per line
 * in, one JSON answer back. Most tests hand a line straight to the session and read the parsed
 * answer; the last one goes through input and output streams. Each test boots its own game in the
 * hall, and requests within a test share that game, so an early request that waits for the battle
 * button prepares the ones after it.
 */
#include "hosts/headless/DriveSession.h"

#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "HostTestSupport.h"
#include "hosts/headless/ScenarioScript.h"

namespace drive_session_test {

namespace {

using headless::DriveSession;
using nlohmann::json;
using testing::HasSubstr;

// The session is a member, so it is constructed before SetUp boots the game and destroyed before
// the temporary profile is removed.
class DriveSessionTest : public BootedGameTest {
protected:
    // An answer that is not valid JSON makes json::parse throw, which gtest reports as a failure
    // of the test.
    json Ask(const std::string& line) { return json::parse(session.Handle(line)); }

    DriveSession session;
};

TEST_F(DriveSessionTest, ScriptCommandsRunWithTheirArgumentsAndAnswerOncePerRequest) {
    json answer = Ask(R"({"id":1,"cmd":"until-shown","args":["0/Hall/Hallmiddle/Btn_Battle",5]})");
    // Comparing the whole object also proves that the numeric id comes back as a number and that
    // nothing else is added.
    EXPECT_EQ(answer, json::parse(R"({"ok":true,"id":1})")) << answer.dump();

    answer = Ask(
        R"({"id":"b","cmd":"expect-text","args":["0/Hall/Hallmiddle/Btn_Battle/Battle_Text","BATTLE"]})");
    EXPECT_TRUE(answer["ok"]) << answer.dump();
    EXPECT_EQ(answer["id"], "b");

    // The wrong text is asked for on purpose: the failure must name both the expected and the
    // found text, and the session must still serve the request that follows.
    answer =
        Ask(R"({"cmd":"expect-text","args":["0/Hall/Hallmiddle/Btn_Battle/Battle_Text","FIGHT"]})");
    EXPECT_FALSE(answer["ok"]);
    EXPECT_THAT(answer["error"].get<std::string>(),
                HasSubstr("expected the text \"FIGHT\", found \"BATTLE\""));

    answer = Ask(R"({"cmd":"prefs"})");
    EXPECT_THAT(answer["output"].get<std::string>(), HasSubstr("weapon=1100000000\n"));
}

TEST_F(DriveSessionTest, MalformedAndUnknownRequestsGetAnErrorAnswerAndTheSessionGoesOn) {
    // Requests that must be refused, each with a part of its error. The lines are std::string
    // because one holds a NUL byte, where a C string would end. The request before that NUL is 15
    // bytes long, hence byte 15 counted from zero.
    const std::pair<std::string, const char*> refused[] = {
        {"{", "not a JSON request"},
        {"[1,2]", "must be a JSON object"},
        {R"({"id":7})", "needs a \"cmd\" text"},
        {R"({"cmd":"fly"})", "unknown command \"fly\""},
        {R"({"cmd":"wait","args":"2"})", "\"args\" must be an array"},
        {R"({"cmd":"wait","args":[[2]]})", "only texts and numbers"},
        {R"({"cmd":"tap","args":["0/a\nb"]})", "line break"},
        {R"({"cmd":"wait","args":[-1]})", "is not a number of seconds"},
        {R"({"cmd":"find","kind":"spaceship"})", "unknown element kind"},
        {R"({"cmd":"dump","path":"0/Nowhere"})", "no element \"Nowhere\""},
        {std::string(DriveSession::kMaxRequestBytes + 1, ' '), "at most"},
        // The parser would stop at the NUL and run the request before it.
        {std::string(R"({"cmd":"state"})") + std::string(1, '\0') + "junk",
         "may not hold a NUL byte (found at byte 15)"},
        // Copying or printing an id this deep would recurse once per level.
        {R"({"id":)" + std::string(100'000, '[') + std::string(100'000, ']') + R"(,"cmd":"state"})",
         "nested deeper than 64 levels"},
        // A name with blanks or line breaks would run as a script line with arguments.
        {R"({"cmd":"step 1"})", "one command name"},
        {R"({"cmd":"step\n1"})", "one command name"},
        {R"({"cmd":"step\t1"})", "one command name"},
        {R"({"cmd":""})", "may not be empty"},
    };
    // Failure messages quote just the first 60 characters, as some of these lines run to many
    // thousands.
    for (const auto& [line, message] : refused) {
        const json answer = Ask(line);
        EXPECT_FALSE(answer["ok"]) << line.substr(0, 60);
        EXPECT_THAT(answer["error"].get<std::string>(), HasSubstr(message)) << line.substr(0, 60);
    }
    // A valid request after all the refusals shows that none of them ended or spoiled the session.
    EXPECT_TRUE(Ask(R"({"cmd":"step","args":[1]})")["ok"]);
}

TEST_F(DriveSessionTest, FindDumpStateAndTraceDescribeTheGame) {
    Ask(R"({"cmd":"until-shown","args":["0/Hall/Hallmiddle/Btn_Battle",5]})");
    json answer = Ask(R"({"cmd":"find","name":"Btn_Battle"})");
    // A fatal check, because the lines below index the first match.
    ASSERT_EQ(answer["matches"].size(), 1u) << answer.dump();
    const std::string path = answer["matches"][0]["path"];
    EXPECT_EQ(path, "0/Hall/Hallmiddle/Btn_Battle");
    EXPECT_EQ(answer["matches"][0]["kind"], "button");

    answer = Ask(R"({"cmd":"find","text":"BATTLE","nth":0})");
    EXPECT_EQ(answer["matches"][0]["path"], path + "/Battle_Text") << answer.dump();
    // An index past the last match is an error, not a successful answer with an empty list.
    EXPECT_FALSE(Ask(R"({"cmd":"find","text":"BATTLE","nth":5})")["ok"]);

    answer = Ask(R"({"cmd":"dump","path":"0/Hall","depth":1})");
    EXPECT_EQ(answer["tree"]["name"], "Hall");
    EXPECT_FALSE(answer["tree"]["children"].empty());

    answer = Ask(R"({"cmd":"state"})");
    EXPECT_EQ(answer["state"]["scene"], "Start");
    EXPECT_THAT(answer["state"]["screens"].dump(), HasSubstr("HALL_UI"));

    answer = Ask(R"({"cmd":"trace","since":0})");
    EXPECT_THAT(answer["entries"].dump(), HasSubstr("\"screen.open\""));
    // The cursor lies past the last entry returned, so asking again from it must give nothing.
    const int next = answer["next"];
    EXPECT_TRUE(Ask(R"({"cmd":"trace","since":)" + std::to_string(next) + "}")["entries"].empty());
}

TEST_F(DriveSessionTest, ServeAnswersEveryLineUntilQuitAndReportsFailures) {
    // Five lines go in and three answers come out. The blank line gets none, the carriage return
    // after the second request is not taken as part of it, and the step after quit is not
    // answered. Serve returns 1 here, where one request failed.
    std::istringstream in(
        "{\"cmd\":\"step\",\"args\":[1]}\n\n{\"cmd\":\"nope\"}\r\n"
        "{\"cmd\":\"quit\"}\n{\"cmd\":\"step\",\"args\":[1]}\n");
    std::ostringstream out;
    EXPECT_EQ(session.Serve(in, out), 1);
    EXPECT_EQ(out.str(),
              "{\"ok\":true}\n"
              "{\"ok\":false,\"error\":\"unknown command \\\"nope\\\" (commands: " +
                  std::string(headless::ScenarioScript::CommandList()) +
                  ")\"}\n"
                  "{\"ok\":true}\n");
}

}  // namespace

}  // namespace drive_session_test
