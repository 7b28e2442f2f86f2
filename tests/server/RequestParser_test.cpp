// The JSON form refuses, before anything runs, the bodies that the plain JSON reader would
// accept wrongly or choke on, and every answer it gives can be sent as JSON.

#include "server/records/RequestParser.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/BackendService.h"
#include "server/records/RequestShape.h"

namespace request_parser_test {

namespace {

using server::BackendService;

// Holds one service in memory and one logged-in player whose ticket goes with each request, so a
// refusal comes from the body or the request name and not from a missing login.
class JsonFormTest : public testing::Test {
protected:
    // Options() is static because it runs before the members exist. The ticket is fetched in the
    // body, when service_ is already built.
    JsonFormTest() : service_(":memory:", Options()) {
        ticket_ = service_.LoginWithCustomId({"device-a", true}).value().sessionTicket;
    }

    // Raised so that the long case tables cannot run into the request allowance and get a
    // different error.
    static server::ServiceOptions Options() {
        server::ServiceOptions options;
        options.requestsPerMinute = 100000;
        return options;
    }

    BackendService::JsonReply Handle(const std::string& request, const std::string& body) {
        return service_.Handle(request, ticket_, body);
    }

    BackendService service_;
    std::string ticket_;
};

// The outer object counts as a level too: Nested(2) gives {"customId":"d","x":[[]]}, three deep.
// So Nested(kMaxDepth) goes exactly one past the bound.
std::string Nested(int levels) {
    return R"({"customId":"d","x":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

TEST_F(JsonFormTest, HostileBodiesAreRefusedAsInvalidRequestAndWriteNothing) {
    struct Case {
        const char* what;
        std::string request;
        std::string body;
    };
    const std::string kills = "GlobalKillLeaderboard_MaxNum";
    // Each body breaks one rule in an otherwise plausible request, so a rule that stops working
    // shows under its own name. The raw NUL bytes are added as a char, because a string built from
    // a literal alone would end there.
    const std::vector<Case> cases = {
        {"deep nesting (15,000 levels)", "login", Nested(15000)},
        {"nesting one past the bound", "login", Nested(server::RequestParser::kMaxDepth)},
        {"text after a NUL byte", "updateDisplayName",
         std::string(R"({"displayName":"Alice"})") + '\0' + R"({"displayName":"Mallory"})"},
        {"a NUL byte inside a string", "updateDisplayName",
         std::string("{\"displayName\":\"Ali") + '\0' + "ce\"}"},
        {"true as a number", "updateStatistics",
         R"({"statistics":[{"statisticName":")" + kills + R"(","value":true}]})"},
        {"false as a number", "leaderboard",
         R"({"statisticName":")" + kills + R"(","maxResultsCount":false})"},
        {"a number as a boolean", "login", R"({"customId":"d","createAccount":1})"},
        {"an unknown permission", "updatePublisherData",
         R"({"data":{"k":"v"},"permission":"Secret"})"},
        {"a permission of another type", "updatePublisherData",
         R"({"data":{"k":"v"},"permission":1})"},
        {"a member given twice", "updateDisplayName",
         R"({"displayName":"Alice","displayName":"Mallory"})"},
        {"a nested member given twice", "updateStatistics",
         R"({"statistics":[{"statisticName":")" + kills + R"(","value":1,"value":99}]})"},
        {"null for a member", "updateAvatarUrl", R"({"imageUrl":null})"},
        {"a map value of another type", "updatePublisherData", R"({"data":{"k":5}})"},
        {"a list item of another type", "titleData", R"({"keys":["a",7]})"},
        {"a fraction", "leaderboard",
         R"({"statisticName":")" + kills + R"(","maxResultsCount":1.5})"},
        {"not an object", "login", R"(["customId"])"},
        {"not JSON", "login", R"({"customId":)"},
    };
    for (const Case& c : cases) {
        const auto reply = Handle(c.request, c.body);
        EXPECT_FALSE(reply.ok) << c.what;
        // value() falls back to an empty text when there is no error member, so an accepted body
        // fails this check instead of throwing.
        EXPECT_EQ(reply.body.value("error", ""), "InvalidRequest") << c.what;
    }
    // Nothing of the refused writes arrived.
    const auto profile = Handle("playerProfile", "{}");
    ASSERT_TRUE(profile.ok);
    // Neither Alice nor Mallory may have been stored: a refusal has to come before the write, not
    // after part of it.
    EXPECT_TRUE(profile.body["playerProfile"]["displayName"].is_null());
    const auto data = Handle("publisherData", "{}");
    ASSERT_TRUE(data.ok);
    EXPECT_TRUE(data.body["data"].empty());
    const auto board = Handle("leaderboard", R"({"statisticName":")" + kills + R"("})");
    ASSERT_TRUE(board.ok);
    // A board still empty shows that true was not stored as 1 and that neither value of the
    // repeated member was taken.
    EXPECT_TRUE(board.body["leaderboard"].empty());
}

TEST_F(JsonFormTest, BodiesWithinTheRulesStillPass) {
    const std::string kills = "GlobalKillLeaderboard_MaxNum";
    // The member extra belongs to no rule and nests further arrays and objects; it must pass as
    // long as it stays within the depth bound.
    const char* nestedOk = R"({"statistics":[{"statisticName":"GlobalKillLeaderboard_MaxNum",)"
                           R"("value":7}],"extra":{"a":[[{"b":[1]}]]}})";
    EXPECT_TRUE(Handle("updateStatistics", nestedOk).ok);
    EXPECT_TRUE(
        Handle("updatePublisherData", R"({"data":{"a":"1","b":"2"},"permission":"Public"})").ok);
    EXPECT_TRUE(Handle("titleData", "").ok);
    EXPECT_TRUE(Handle("updateDisplayName", R"({"displayName":"Ünïcödé"})").ok);
    // The same member name in two different objects is not a repeat.
    EXPECT_TRUE(Handle("leaderboard", R"({"statisticName":")" + kills +
                                          R"(","show":{"displayName":true},"x":{"show":1}})")
                    .ok);
    // Escaped NUL inside text is data, and refused only where a rule refuses control characters.
    const auto named = Handle("updateDisplayName", R"({"displayName":"Ali\u0000ce"})");
    // The error is the display name's own and not InvalidRequest, which shows that the parser let
    // the escaped character through to the name check.
    EXPECT_EQ(named.body.value("error", ""), "InvalidDisplayName");
}

TEST_F(JsonFormTest, EveryAnswerSerialisesWhateverBytesTheRequestCarried) {
    // The bytes are not valid UTF-8 and sit in different places: in a value, outside a string, in
    // a member name and in the request name itself.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"login", "{\"customId\":\"\xff\xfe\"}"},
        {"login", "{\"customId\":\xc3\x28}"},
        {"login", "\xe2\x82"},
        {"no\xffsuch", "{}"},
        {"updateDisplayName", "{\"displayName\xed\xa0\x80\":1}"},
        {"playerProfile", "{\"playerId\":\"\xf0\x28\x8c\x28\"}"},
    };
    for (const auto& [request, body] : cases) {
        const auto reply = Handle(request, body);
        EXPECT_FALSE(reply.ok);
        std::string text;
        // dump() of the JSON library throws on invalid UTF-8 by default, so an error message that
        // repeated the request's raw bytes would fail here.
        EXPECT_NO_THROW(text = reply.body.dump()) << reply.body.value("message", "?");
        EXPECT_FALSE(text.empty());
    }
}

// A shape that missed a member of its record would let that member through unchecked.
TEST(RequestShapeTest, EveryRequestHasAShapeCoveringItsRecord) {
    // Covers the names the service itself lists, so a request added without a shape is caught even
    // if nobody extends the table below.
    for (const auto& name : BackendService::RequestNames()) {
        EXPECT_NE(server::RequestShape::For(name), nullptr) << name;
    }
    // Default records turned into JSON supply the member names to compare. This table is kept by
    // hand: a new record needs a line here to have its members checked.
    const std::vector<std::pair<std::string, nlohmann::json>> records = {
        {"login", server::LoginWithCustomIdRequest{}},
        {"leaderboardAroundPlayer", server::GetLeaderboardAroundPlayerRequest{}},
        {"titleData", server::GetTitleDataRequest{}},
        {"playerProfile", server::GetPlayerProfileRequest{}},
        {"updateDisplayName", server::UpdateDisplayNameRequest{}},
        {"updateAvatarUrl", server::UpdateAvatarUrlRequest{}},
        {"publisherData", server::GetUserPublisherDataRequest{}},
        {"updatePublisherData", server::UpdateUserPublisherDataRequest{}},
        {"updateStatistics", server::UpdatePlayerStatisticsRequest{}},
        {"leaderboard", server::GetLeaderboardRequest{}},
        {"contentDownloadUrl", server::GetContentDownloadUrlRequest{}},
    };
    for (const auto& [name, record] : records) {
        const auto* shape = server::RequestShape::For(name);
        ASSERT_NE(shape, nullptr) << name;
        // Goes from the record to the shape: a member added to a record but not to its shape fails
        // under the name request.member.
        for (auto member = record.begin(); member != record.end(); ++member) {
            EXPECT_TRUE(shape->contains(member.key())) << name << "." << member.key();
        }
        // The default record fits its own shape.
        EXPECT_EQ(server::RequestShape::Mismatch(record, *shape), std::nullopt) << name;
    }
}

}  // namespace

}  // namespace request_parser_test
