/*
 * Drives a BackendService through its typed methods and its JSON entry point, Handle, and checks
 * the results, error codes and stored state. Tests on the first fixture share a memory database
 * and a clock they advance by hand, so expiry and rate limits need no waiting. Most flows log in
 * first, since the session ticket from a login is the key to the later calls. Tests on the second
 * fixture use a real database file, closing, reopening or sharing it between connections to check
 * persistence, caching and schema migration.
 */
#include "server/BackendService.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace backend_service_test {

namespace {

using server::BackendService;
using server::ErrorCode;

// The JSON bodies further down spell this statistic name out by hand, so a rename has to be made
// there too. A name the service does not know, such as "Gold", is answered with StatisticNotFound.
constexpr const char* kKills = "GlobalKillLeaderboard_MaxNum";
constexpr const char* kHeads = "GlobalHeadShotLeaderboard_MaxNum";

// A service over a memory database with a clock the test moves.
class ServiceTest : public testing::Test {
protected:
    // The base options carry a lambda that reads now_, which is already initialised here because
    // it is declared before service_.
    ServiceTest() : service_(":memory:", Options()) {}

    // The clock lambda captures this, so a service built from these options must not outlive the
    // fixture. The high rate limit keeps ordinary tests from being refused; the rate test lowers
    // it on its own copy.
    server::ServiceOptions Options() {
        server::ServiceOptions options;
        options.nowMillis = [this] { return now_; };
        options.requestsPerMinute = 1000;
        return options;
    }

    // Logs in with account creation allowed, so the first use of an id registers it. A helper that
    // returns a value cannot use ASSERT, so a failed login is recorded and value() is still
    // reached.
    server::LoginWithCustomIdResult Login(const std::string& customId) {
        auto result = service_.LoginWithCustomId({customId, true});
        EXPECT_TRUE(result.ok()) << result.error().message;
        return result.value();
    }

    // The ASSERT leaves only this helper when it fails; the calling test carries on with the
    // statistic unwritten.
    void SetStat(const std::string& ticket, const char* name, int value) {
        auto result = service_.UpdatePlayerStatistics(ticket, {{{name, value}}});
        ASSERT_TRUE(result.ok()) << result.error().message;
    }

    // Reads the kills board from position 0 and reduces each row to player id and position, which
    // lets a test compare order and numbering in one expectation.
    std::vector<std::pair<std::string, int>> Top(const std::string& ticket, int count) {
        server::GetLeaderboardRequest request{kKills, 0, count, {}};
        auto result = service_.GetLeaderboard(ticket, request);
        EXPECT_TRUE(result.ok());
        std::vector<std::pair<std::string, int>> rows;
        for (const auto& entry : result.value().leaderboard) {
            rows.emplace_back(entry.playerId, entry.position);
        }
        return rows;
    }

    // Milliseconds, moved by the tests. It must stay declared above service_: members are
    // initialised in declaration order, and the service is handed a clock that reads this field.
    long long now_ = 1'700'000'000'000;
    BackendService service_;
};

// [SECTION] Accounts and sessions

TEST_F(ServiceTest, LoginCreatesAnAccountOnceAndEachLoginGetsItsOwnTicket) {
    const auto first = Login("device-a");
    const auto again = Login("device-a");
    const auto other = Login("device-b");
    EXPECT_TRUE(first.newlyCreated);
    EXPECT_FALSE(again.newlyCreated);
    EXPECT_EQ(first.playerId, again.playerId);
    EXPECT_NE(first.playerId, other.playerId);
    EXPECT_NE(first.sessionTicket, again.sessionTicket);
    // 128 bits of OS randomness, as hex.
    EXPECT_EQ(first.sessionTicket.size(), 32u);

    // With creation switched off, an unknown id is an error and leaves no account behind, so the
    // count below stays at the two devices already registered.
    auto unknown = service_.LoginWithCustomId({"device-c", false});
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().code, ErrorCode::AccountNotFound);
    EXPECT_EQ(service_.PlayerCount(), 2);
}

TEST_F(ServiceTest, CustomIdsOutsideTheLimitsAreRefused) {
    // One case for each rule: empty, one character over the limit, a control character, and a byte
    // that is not valid UTF-8.
    const std::vector<std::string> bad = {"", std::string(101, 'x'), "tab\there", "bad\xff"};
    for (const auto& id : bad) {
        auto result = service_.LoginWithCustomId({id, true});
        ASSERT_FALSE(result.ok()) << id;
        EXPECT_EQ(result.error().code, ErrorCode::InvalidCustomId) << id;
    }
    // Exactly 100 characters is still accepted, so the limit is inclusive. The count of 1 also
    // shows that none of the four refused ids created an account.
    EXPECT_TRUE(service_.LoginWithCustomId({std::string(100, 'x'), true}).ok());
    EXPECT_EQ(service_.PlayerCount(), 1);
}

TEST_F(ServiceTest, MissingUnknownExpiredAndForgottenTicketsAreNotAuthenticated) {
    const auto login = Login("device-a");
    // A second session of the same player. Forgetting it must leave the first one working, which
    // the GetTitleData call after the loop confirms.
    const auto forgotten = Login("device-a");
    ASSERT_TRUE(service_.ForgetCredentials(forgotten.sessionTicket).ok());

    // The second ticket has the right shape, 32 hex digits, but was not issued by this service.
    const std::vector<std::string> tickets = {"", "0123456789abcdef0123456789abcdef",
                                              forgotten.sessionTicket};
    for (const auto& ticket : tickets) {
        // Looping over the service's own list brings a newly added request under this check
        // without an edit here. The two skipped requests work without a ticket. The others get an
        // empty object and must still answer NotAuthenticated, so a bad ticket takes precedence
        // over any complaint about the body.
        for (const auto& name : BackendService::RequestNames()) {
            if (name == "login" || name == "downloadContent") {
                continue;
            }
            const auto reply = service_.Handle(name, ticket, "{}");
            ASSERT_FALSE(reply.ok) << name;
            EXPECT_EQ(reply.body["error"], "NotAuthenticated") << name << " " << ticket;
        }
    }
    EXPECT_TRUE(service_.GetTitleData(login.sessionTicket, {}).ok());
    // Exactly 24 hours after the login. The session is already refused at that instant, so its
    // last valid millisecond is the one before.
    now_ += 24LL * 60 * 60 * 1000;
    auto expired = service_.GetTitleData(login.sessionTicket, {});
    ASSERT_FALSE(expired.ok());
    EXPECT_EQ(expired.error().code, ErrorCode::NotAuthenticated);
}

TEST_F(ServiceTest, ASessionOverItsRateIsRefusedUntilTheMinuteHasPassed) {
    server::ServiceOptions options = Options();
    options.requestsPerMinute = 3;
    // A separate service with its own memory database but the same clock, so moving now_ moves its
    // rate window too.
    BackendService limited(":memory:", options);
    const auto login = limited.LoginWithCustomId({"device-a", true}).value();
    // All three calls pass with a limit of 3, which shows that the login before them did not use
    // up any of the allowance. The fourth call is the first to be refused.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(limited.GetTitleData(login.sessionTicket, {}).ok());
    }
    auto refused = limited.GetTitleData(login.sessionTicket, {});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::TooManyRequests);
    // The allowance is the player's: another session of the same player shares it.
    const auto second = limited.LoginWithCustomId({"device-a", true}).value();
    EXPECT_FALSE(limited.GetTitleData(second.sessionTicket, {}).ok());
    // The clock has stood still since the first call, so one step of 60,000 ms takes every counted
    // request out of the minute.
    now_ += 60'000;
    EXPECT_TRUE(limited.GetTitleData(login.sessionTicket, {}).ok());
}

TEST_F(ServiceTest, SeededRandomGivesRepeatableTicketsAndIds) {
    // Each call builds a service with a fresh generator starting at 7. The state sits behind a
    // shared_ptr so that copies of the callback advance one sequence instead of each restarting
    // it.
    auto make = [this] {
        server::ServiceOptions options = Options();
        auto state = std::make_shared<std::uint8_t>(7);
        options.randomBytes = [state](std::uint8_t* data, std::size_t size) {
            for (std::size_t i = 0; i < size; ++i) {
                // The new state is also the output byte, wrapped to 8 bits. From 7 the first byte
                // is 7 * 31 + 17 = 234, and the second is 234 * 31 + 17 = 7271, which wraps to
                // 103.
                data[i] = (*state) = static_cast<std::uint8_t>(*state * 31 + 17);
            }
        };
        return std::make_unique<BackendService>(":memory:", options);
    };
    // Each service lives only for its own statement and has its own memory database. The second
    // login therefore cannot find the first account, and equal ids have to come from the equal
    // byte sequence.
    auto a = make()->LoginWithCustomId({"device", true}).value();
    auto b = make()->LoginWithCustomId({"device", true}).value();
    EXPECT_EQ(a.playerId, b.playerId);
    EXPECT_EQ(a.sessionTicket, b.sessionTicket);
}

// [SECTION] Profiles and owner-forced writes

TEST_F(ServiceTest, DisplayNamesAreThreeToTwentyFourCharactersOfPlainText) {
    const auto login = Login("device-a");
    struct Case {
        std::string name;
        bool accepted;
    };
    // Lengths are tried on both sides of each bound. The name ending in \xc3 stops in the middle
    // of a UTF-8 sequence, so it is refused as malformed although its length would do.
    const std::vector<Case> cases = {
        {"ab", false},
        {"ab   ", true},  // the client's padding of short names
        {std::string(24, 'n'), true},
        {std::string(25, 'n'), false},
        {"\xe7\x8e\xa9\xe5\xae\xb6\xe4\xb8\x80", true},  // three CJK characters, nine bytes
        {"bad\xc3", false},
        {"new\nline", false},
        {"", false},
    };
    // Every case writes to the same player, so an accepted name replaces the one before it.
    for (const auto& c : cases) {
        auto result = service_.UpdateDisplayName(login.sessionTicket, {c.name});
        EXPECT_EQ(result.ok(), c.accepted) << c.name;
        if (!result.ok()) {
            EXPECT_EQ(result.error().code, ErrorCode::InvalidDisplayName);
        }
    }
    // The last accepted name must still be there: the three refused cases that follow it in the
    // list may not have changed anything.
    auto profile = service_.GetPlayerProfile(login.sessionTicket, {});
    EXPECT_EQ(profile.value().playerProfile.displayName,
              std::optional<std::string>("\xe7\x8e\xa9\xe5\xae\xb6\xe4\xb8\x80"));
}

TEST_F(ServiceTest, WritesApplyToTheTicketsOwnPlayerWhateverTheBodyNames) {
    const auto a = Login("device-a");
    const auto b = Login("device-b");
    // A body that names another player: the extra member is ignored, the write is the caller's.
    const std::string body =
        R"({"playerId":")" + b.playerId + R"(","data":{"Save":"mine"},"permission":"Public"})";
    ASSERT_TRUE(service_.Handle("updatePublisherData", a.sessionTicket, body).ok);
    ASSERT_TRUE(service_
                    .Handle("updateDisplayName", a.sessionTicket,
                            R"({"playerId":")" + b.playerId + R"(","displayName":"Alice"})")
                    .ok);

    // B's own data and display name stay empty although both bodies named B. The entry turns up
    // under A instead, where B can read it because it was written as Public.
    auto ofB = service_.GetUserPublisherData(b.sessionTicket, {});
    EXPECT_TRUE(ofB.value().data.empty());
    auto ofA = service_.GetUserPublisherData(b.sessionTicket, {a.playerId, {}});
    ASSERT_EQ(ofA.value().data.count("Save"), 1u);
    EXPECT_EQ(ofA.value().data.at("Save").value, "mine");
    auto profileB = service_.GetPlayerProfile(a.sessionTicket, {b.playerId});
    EXPECT_FALSE(profileB.value().playerProfile.displayName.has_value());
}

TEST_F(ServiceTest, OthersReadOnlyPublicEntriesAndTheOwnerReadsAll) {
    const auto a = Login("device-a");
    const auto b = Login("device-b");
    ASSERT_TRUE(service_
                    .UpdateUserPublisherData(
                        a.sessionTicket, {{{"Open", "1"}}, {}, server::UserDataPermission::Public})
                    .ok());
    // Written with no permission given. The entry must then be hidden from other players, so B
    // sees one entry where the owner sees two.
    ASSERT_TRUE(
        service_.UpdateUserPublisherData(a.sessionTicket, {{{"Secret", "2"}}, {}, {}}).ok());
    auto own = service_.GetUserPublisherData(a.sessionTicket, {});
    auto other = service_.GetUserPublisherData(b.sessionTicket, {a.playerId, {}});
    EXPECT_EQ(own.value().data.size(), 2u);
    // The version counts accepted updates for the player, here one for each of the two calls.
    EXPECT_EQ(own.value().dataVersion, 2);
    ASSERT_EQ(other.value().data.size(), 1u);
    EXPECT_EQ(other.value().data.begin()->first, "Open");
    // An empty player id stands for the caller, and a non-empty key list narrows the answer to
    // those keys.
    auto filtered = service_.GetUserPublisherData(a.sessionTicket, {"", {"Secret"}});
    EXPECT_EQ(filtered.value().data.size(), 1u);
    auto nobody = service_.GetUserPublisherData(a.sessionTicket, {"ffffffffffffffff", {}});
    EXPECT_EQ(nobody.error().code, ErrorCode::AccountNotFound);
}

TEST_F(ServiceTest, OversizedPublisherDataIsRefusedAndWritesNothing) {
    const auto a = Login("device-a");
    ASSERT_TRUE(
        service_.UpdateUserPublisherData(a.sessionTicket, {{{"Keep", "old"}}, {}, {}}).ok());
    // Eleven valid entries, so only their number can be the reason for refusal. Batches of nine
    // are accepted further down.
    std::map<std::string, std::string> eleven;
    for (int i = 0; i < 11; ++i) {
        eleven["k" + std::to_string(i)] = "v";
    }
    // Most of these requests carry a new value for "Keep" next to, or as, the faulty part, so a
    // partly applied batch would show up in the final check. The faults are a 65-character key, a
    // key with a space, a value one byte over 32 KiB, invalid UTF-8, too many entries and no
    // entries at all.
    const std::vector<server::UpdateUserPublisherDataRequest> bad = {
        {{{"Keep", "new"}, {std::string(65, 'k'), "v"}}, {}, {}},
        {{{"Keep", "new"}, {"bad key", "v"}}, {}, {}},
        {{{"Keep", std::string(32 * 1024 + 1, 'v')}}, {}, {}},
        {{{"Keep", "bad\xff"}}, {}, {}},
        {eleven, {}, {}},
        {{}, {}, {}},
    };
    for (const auto& request : bad) {
        auto result = service_.UpdateUserPublisherData(a.sessionTicket, request);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, ErrorCode::InvalidPublisherData);
    }
    // The per-player cap: 63 more fit beside "Keep", the 65th entry rolls its batch back.
    for (int batch = 0; batch < 7; ++batch) {
        std::map<std::string, std::string> entries;
        for (int i = 0; i < 9; ++i) {
            // Keys run from e0 to e62 without repeats, because batch * 9 + i ends at 6 * 9 + 8 =
            // 62. A repeated key would overwrite an entry and leave the player below the cap.
            entries["e" + std::to_string(batch * 9 + i)] = "v";
        }
        ASSERT_TRUE(service_.UpdateUserPublisherData(a.sessionTicket, {entries, {}, {}}).ok());
    }
    // Overwriting "Keep" would be fine by itself; adding "x1" is what exceeds the cap. A map
    // orders "Keep" before "x1", so its new value may be written before the cap is hit and has to
    // be undone.
    auto full =
        service_.UpdateUserPublisherData(a.sessionTicket, {{{"x1", "v"}, {"Keep", "new"}}, {}, {}});
    EXPECT_FALSE(full.ok());
    auto data = service_.GetUserPublisherData(a.sessionTicket, {}).value();
    EXPECT_EQ(data.data.size(), 64u);
    EXPECT_EQ(data.data.at("Keep").value, "old");
    // One version for the first write of "Keep" plus seven for the batches. None of the refused
    // requests advanced it.
    EXPECT_EQ(data.dataVersion, 8);
}

TEST_F(ServiceTest, ProfilesShowLocationsMostRecentFirstWhenAsked) {
    ASSERT_TRUE(service_.LoginWithCustomId({"device-a", true}, std::string("BR")).ok());
    // Separates the two logins in time, so that most recent first has a definite answer.
    now_ += 1000;
    const auto login = service_.LoginWithCustomId({"device-a", true}, std::string("PT")).value();
    // A malformed country code does not make the login fail. It is left out of the profile, which
    // is why two locations are expected after three logins.
    ASSERT_TRUE(service_.LoginWithCustomId({"device-a", true}, std::string("not-a-code")).ok());
    ASSERT_TRUE(service_.UpdateAvatarUrl(login.sessionTicket, {"50003"}).ok());
    // The default request leaves locations out, so an empty list here means they were not asked
    // for, not that none are stored.
    auto bare = service_.GetPlayerProfile(login.sessionTicket, {});
    EXPECT_TRUE(bare.value().playerProfile.locations.empty());
    auto full = service_.GetPlayerProfile(login.sessionTicket, {"", true, true, true, true});
    const auto& profile = full.value().playerProfile;
    ASSERT_EQ(profile.locations.size(), 2u);
    EXPECT_EQ(profile.locations[0].countryCode, std::optional<std::string>("PT"));
    EXPECT_EQ(profile.avatarUrl, std::optional<std::string>("50003"));
    EXPECT_TRUE(profile.created.has_value());
    EXPECT_FALSE(service_.UpdateAvatarUrl(login.sessionTicket, {std::string(257, '1')}).ok());
}

// [SECTION] Statistics and boards

TEST_F(ServiceTest, BoardPositionsAreUniqueAndEqualValuesGoToWhoReachedThemFirst) {
    const auto a = Login("a");
    const auto b = Login("b");
    const auto c = Login("c");
    // B logs in after A but scores first, so neither login order nor A's earlier account can
    // explain the result. The test clock does not move between these writes, so the order within a
    // tie cannot depend on its milliseconds.
    SetStat(b.sessionTicket, kKills, 10);  // b reaches 10 first
    SetStat(a.sessionTicket, kKills, 10);
    SetStat(c.sessionTicket, kKills, 30);
    using Rows = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(Top(a.sessionTicket, 10), (Rows{{c.playerId, 0}, {b.playerId, 1}, {a.playerId, 2}}));
    // Sending the same total again keeps the moment it was reached; a lower one is ignored.
    SetStat(b.sessionTicket, kKills, 10);
    // Scores are kept as a maximum: C stays at 30 and keeps position 0.
    SetStat(c.sessionTicket, kKills, 5);
    EXPECT_EQ(Top(a.sessionTicket, 10), (Rows{{c.playerId, 0}, {b.playerId, 1}, {a.playerId, 2}}));
    // Climbing past a tie.
    SetStat(a.sessionTicket, kKills, 11);
    EXPECT_EQ(Top(a.sessionTicket, 2), (Rows{{c.playerId, 0}, {a.playerId, 1}}));
    // Boards are per statistic.
    SetStat(a.sessionTicket, kHeads, 1);
    auto heads = service_.GetLeaderboard(a.sessionTicket, {kHeads, 0, 100, {}});
    EXPECT_EQ(heads.value().leaderboard.size(), 1u);
}

TEST_F(ServiceTest, AroundPlayerCentresOnThePlayerAndClampsAtTheEnds) {
    std::vector<server::LoginWithCustomIdResult> players;
    for (int i = 0; i < 7; ++i) {
        players.push_back(Login("p" + std::to_string(i)));
        // Values fall from 100 to 94, so player i stands at position i and the expected windows
        // can be read straight from the indexes.
        SetStat(players.back().sessionTicket, kKills, 100 - i);  // p0 first ... p6 last
    }
    struct Case {
        int player;
        int count;
        std::vector<int> positions;
    };
    // A window that would run past an end is shifted, not shortened. For player 0 with count 3,
    // positions -1 to 1 become 0 to 2; for player 6, positions 5 to 7 become 4 to 6. A count above
    // the number of players returns the whole board.
    const std::vector<Case> cases = {
        {3, 1, {3}},
        {3, 3, {2, 3, 4}},
        {0, 3, {0, 1, 2}},
        {6, 3, {4, 5, 6}},
        {2, 20, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        // Player 0 makes every call, so the centre has to come from the requested id and not from
        // the ticket.
        auto result = service_.GetLeaderboardAroundPlayer(
            players[0].sessionTicket, {kKills, players[c.player].playerId, c.count, {}});
        ASSERT_TRUE(result.ok());
        std::vector<int> positions;
        for (const auto& entry : result.value().leaderboard) {
            positions.push_back(entry.position);
        }
        EXPECT_EQ(positions, c.positions) << "player " << c.player << " count " << c.count;
    }
    // An empty id centres on the caller; player 5 scored 100 - 5 = 95.
    auto own = service_.GetLeaderboardAroundPlayer(players[5].sessionTicket, {kKills, "", 1, {}});
    EXPECT_EQ(own.value().leaderboard.at(0).statValue, 95);
    // A player with no value on the board gets an empty list, not an error.
    const auto newcomer = Login("newcomer");
    auto none = service_.GetLeaderboardAroundPlayer(newcomer.sessionTicket, {kKills, "", 1, {}});
    EXPECT_TRUE(none.value().leaderboard.empty());
}

// These go through Handle because the typed calls cannot express faults such as a fractional
// value, a number as a name or broken JSON.
TEST_F(ServiceTest, BadStatisticsAndBoardRequestsAreRefused) {
    const auto a = Login("a");
    struct Case {
        std::string request;
        std::string body;
        std::string error;
    };
    // Values of the wrong kind fail as InvalidRequest, while a well-formed but disallowed one gets
    // its specific error. 4294967297 is 2^32 + 1, which would turn into a plausible 1 if it were
    // cut down to 32 bits. A page size of 101 is one more than the 100 that another test uses
    // successfully.
    const std::vector<Case> cases = {
        {"updateStatistics", R"({"statistics":[{"statisticName":"Gold","value":1}]})",
         "StatisticNotFound"},
        {"updateStatistics",
         R"({"statistics":[{"statisticName":"GlobalKillLeaderboard_MaxNum","value":-1}]})",
         "InvalidStatisticValue"},
        {"updateStatistics",
         R"({"statistics":[{"statisticName":"GlobalKillLeaderboard_MaxNum","value":1.5}]})",
         "InvalidRequest"},
        {"updateStatistics",
         R"({"statistics":[{"statisticName":"GlobalKillLeaderboard_MaxNum","value":4294967297}]})",
         "InvalidRequest"},
        {"updateStatistics", R"({"statistics":[]})", "InvalidRequest"},
        {"leaderboard", R"({"statisticName":"GlobalKillLeaderboard_MaxNum","maxResultsCount":101})",
         "InvalidLeaderboardRequest"},
        {"leaderboard", R"({"statisticName":"GlobalKillLeaderboard_MaxNum","startPosition":-1})",
         "InvalidLeaderboardRequest"},
        {"leaderboard", R"({"statisticName":"Gold"})", "StatisticNotFound"},
        {"leaderboard", R"({"statisticName":7})", "InvalidRequest"},
        {"leaderboard", R"([1,2])", "InvalidRequest"},
        {"leaderboard", R"({"statisticName":)", "InvalidRequest"},
        {"noSuchRequest", "{}", "InvalidRequest"},
    };
    for (const auto& c : cases) {
        const auto reply = service_.Handle(c.request, a.sessionTicket, c.body);
        ASSERT_FALSE(reply.ok) << c.body;
        EXPECT_EQ(reply.body["error"], c.error) << c.body;
    }
    // None of the refused updates may have put a row on the kills board.
    EXPECT_TRUE(Top(a.sessionTicket, 10).empty());
    // Valid JSON, but more than 70,000 bytes long, and refused as well.
    const auto big = service_.Handle("titleData", a.sessionTicket,
                                     R"({"keys":[")" + std::string(70'000, 'k') + R"("]})");
    EXPECT_EQ(big.body["error"], "InvalidRequest");
}

// [SECTION] Title data and content

TEST_F(ServiceTest, TitleDataAnswersOnlyKeysThatExist) {
    service_.SetTitleData("OpenPromotion", "1");
    const auto a = Login("a");
    auto some = service_.GetTitleData(a.sessionTicket, {{"OpenPromotion", "Missing"}});
    // A missing key is left out of the answer; it is neither an error nor an entry with an empty
    // value.
    EXPECT_EQ(some.value().data, (std::map<std::string, std::string>{{"OpenPromotion", "1"}}));
}

TEST_F(ServiceTest, ContentLinksResolveOnlyToStoredKeys) {
    // The zero and 255 bytes show that content is handled as binary, not as text that ends at a
    // null.
    service_.PutContent("promotion/icon.png", {1, 2, 3, 0, 255});
    const auto a = Login("a");
    auto link = service_.GetContentDownloadUrl(a.sessionTicket, {"promotion/icon.png", "GET"});
    ASSERT_TRUE(link.ok());
    // Downloading takes the link alone, without a ticket, which is also why the JSON call below
    // passes an empty one.
    auto bytes = service_.DownloadContent(link.value().url);
    EXPECT_EQ(bytes.value(), (std::vector<std::uint8_t>{1, 2, 3, 0, 255}));
    const auto viaJson =
        service_.Handle("downloadContent", "", R"({"url":")" + link.value().url + R"("})");
    // JSON carries the bytes as base64: 1, 2, 3 encode to AQID, and the remaining 0, 255 to AP8
    // with one padding sign.
    EXPECT_EQ(viaJson.body["bytes"], "AQIDAP8=");

    // Parent, absolute, empty and dot segments, a backslash and an empty key are malformed. The
    // last key is well formed but not stored, so it gets a different error.
    for (const std::string key :
         {"../secret", "/abs", "a//b", "a/./b", "a\\b", "", "missing.png"}) {
        auto refused = service_.GetContentDownloadUrl(a.sessionTicket, {key, "GET"});
        ASSERT_FALSE(refused.ok()) << key;
        EXPECT_EQ(refused.error().code,
                  key == "missing.png" ? ErrorCode::ContentNotFound : ErrorCode::InvalidContentKey)
            << key;
        // A link put together by hand must fail too, so the download has to check the key itself
        // and cannot rely on the link having been issued.
        EXPECT_FALSE(service_.DownloadContent(service_.options().contentUrlPrefix + key).ok());
    }
    EXPECT_FALSE(
        service_.GetContentDownloadUrl(a.sessionTicket, {"promotion/icon.png", "PUT"}).ok());
    EXPECT_FALSE(service_.DownloadContent("file:///etc/passwd").ok());
    // Storing content reports a bad key by throwing, unlike the ticketed requests, which return an
    // error result.
    EXPECT_THROW(service_.PutContent("../x", {}), std::invalid_argument);
}

// [SECTION] Storage

class ServiceFileTest : public testing::Test {
protected:
    // The process id and test name keep parallel runs apart. Clearing the directory first removes
    // what an interrupted run with the same process id may have left, since these tests count on
    // starting from a new database.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("waveshot-service-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    // Runs after the test body has returned, so services declared there are already destroyed when
    // their database file is removed.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path() const { return (dir_ / "service.db").string(); }
    std::filesystem::path dir_;
};

TEST_F(ServiceFileTest, AccountsBoardsAndRecordsSurviveReopening) {
    std::string playerId;
    {
        // The inner scope destroys this service before the file is opened again, so everything
        // checked afterwards has to come from disk.
        BackendService service(Path());
        auto login = service.LoginWithCustomId({"device", true}).value();
        playerId = login.playerId;
        ASSERT_TRUE(service.UpdatePlayerStatistics(login.sessionTicket, {{{kKills, 12}}}).ok());
        ASSERT_TRUE(
            service.UpdateUserPublisherData(login.sessionTicket, {{{"Save", "{}"}}, {}, {}}).ok());
    }
    BackendService reopened(Path());
    EXPECT_EQ(reopened.database().SchemaVersion(), server::Database::kSchemaVersion);
    auto login = reopened.LoginWithCustomId({"device", true}).value();
    EXPECT_EQ(login.playerId, playerId);
    auto board = reopened.GetLeaderboard(login.sessionTicket, {kKills, 0, 10, {}});
    EXPECT_EQ(board.value().leaderboard.at(0).statValue, 12);
    EXPECT_EQ(reopened.GetUserPublisherData(login.sessionTicket, {}).value().data.size(), 1u);
}

TEST_F(ServiceFileTest, ABoardSeesWritesMadeThroughAnotherConnection) {
    BackendService first(Path());
    BackendService second(Path());
    auto a = first.LoginWithCustomId({"a", true}).value();
    ASSERT_TRUE(first.UpdatePlayerStatistics(a.sessionTicket, {{{kKills, 5}}}).ok());
    // This read comes before the other connection writes, giving the first service a chance to
    // keep the board in memory. Without it the later read could pass even if outside writes went
    // unnoticed.
    ASSERT_EQ(first.GetLeaderboard(a.sessionTicket, {kKills, 0, 10, {}}).value().leaderboard.size(),
              1u);
    auto b = second.LoginWithCustomId({"b", true}).value();
    ASSERT_TRUE(second.UpdatePlayerStatistics(b.sessionTicket, {{{kKills, 9}}}).ok());
    auto board = first.GetLeaderboard(a.sessionTicket, {kKills, 0, 10, {}}).value().leaderboard;
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].playerId, b.playerId);
}

// Board rows show players' names, avatars and locations from memory; every change, by this
// connection or another, must still reach the next board read.
TEST_F(ServiceFileTest, BoardRowsShowNamesAndLocationsChangedThroughEitherConnection) {
    auto clock = std::make_shared<long long>(1'700'000'000'000);
    server::ServiceOptions options;
    // Every reading advances the clock by one, and both services share it. Logins through either
    // connection thus get distinct, ordered times, which the location order below depends on.
    options.nowMillis = [clock] { return ++*clock; };
    BackendService first(Path(), options);
    BackendService second(Path(), options);
    auto a = first.LoginWithCustomId({"a", true}, "BR").value();
    ASSERT_TRUE(first.UpdatePlayerStatistics(a.sessionTicket, {{{kKills, 5}}}).ok());
    // Others below, so a page reads many rows at once as well as a few one by one.
    for (int i = 0; i < 6; ++i) {
        // These players score 1 against A's 5, so A stays at position 0 and every other row is
        // expected to show JP.
        auto other = second.LoginWithCustomId({"other-" + std::to_string(i), true}, "JP").value();
        ASSERT_TRUE(second.UpdatePlayerStatistics(other.sessionTicket, {{{kKills, 1}}}).ok());
    }
    const auto countries = [](const server::LeaderboardEntry& entry) {
        std::vector<std::string> codes;
        for (const auto& location : entry.locations) {
            codes.push_back(location.countryCode.value_or("?"));
        }
        return codes;
    };
    // Reads the whole page through the first connection, checks the six other rows and returns
    // A's. Each call thereby also confirms that a change to A has not disturbed its neighbours.
    const auto row = [&](bool locations) {
        server::GetLeaderboardRequest request{kKills, 0, 10, {true, true, locations}};
        auto board = first.GetLeaderboard(a.sessionTicket, request).value().leaderboard;
        EXPECT_EQ(board.size(), 7u);
        for (std::size_t i = 1; i < board.size(); ++i) {
            EXPECT_EQ(countries(board[i]),
                      locations ? std::vector<std::string>{"JP"} : std::vector<std::string>{});
        }
        EXPECT_EQ(board.at(0).playerId, a.playerId);
        return board.at(0);
    };
    // A row read without locations, then with them.
    EXPECT_FALSE(row(false).displayName.has_value());
    EXPECT_EQ(countries(row(true)), std::vector<std::string>{"BR"});

    ASSERT_TRUE(first.UpdateDisplayName(a.sessionTicket, {"Alpha"}).ok());
    EXPECT_EQ(row(true).displayName, "Alpha");

    // The login and both profile changes go through the second connection, while row() reads
    // through the first, which has already shown the older values.
    auto again = second.LoginWithCustomId({"a", true}, "DE").value();
    ASSERT_TRUE(second.UpdateDisplayName(again.sessionTicket, {"Bravo"}).ok());
    ASSERT_TRUE(second.UpdateAvatarUrl(again.sessionTicket, {"https://x.example/b.png"}).ok());
    const auto changed = row(true);
    EXPECT_EQ(changed.displayName, "Bravo");
    EXPECT_EQ(changed.avatarUrl, "https://x.example/b.png");
    EXPECT_EQ(countries(changed), (std::vector<std::string>{"DE", "BR"}));

    // A login through this connection moves its location first.
    ASSERT_TRUE(first.LoginWithCustomId({"a", true}, "BR").ok());
    // BR was already known, so it moves to the front instead of being listed twice.
    EXPECT_EQ(countries(row(true)), (std::vector<std::string>{"BR", "DE"}));
}

TEST_F(ServiceFileTest, SeededRunsOverOneDatabaseNeverRepeatTicketsOrPlayerIds) {
    // Every run of the deterministic mode starts the generator from the same seed.
    auto seeded = [] {
        server::ServiceOptions options;
        // The state is created on each call, so every service built from these options receives
        // the same bytes as the run before.
        auto state = std::make_shared<std::uint32_t>(99);
        options.randomBytes = [state](std::uint8_t* data, std::size_t size) {
            for (std::size_t i = 0; i < size; ++i) {
                *state = *state * 1664525u + 1013904223u;
                // Takes the top byte because the low bits of this kind of generator repeat after
                // short cycles. The 32-bit multiplication wraps by design, which is well defined
                // for unsigned values.
                data[i] = static_cast<std::uint8_t>(*state >> 24);
            }
        };
        return options;
    };
    std::set<std::string> tickets;
    std::set<std::string> players;
    // Each run opens the same file and logs in one returning device and one new one. As the random
    // bytes repeat from run to run, distinct tickets need something beyond them that outlasts a
    // run.
    for (int run = 0; run < 20; ++run) {
        BackendService service(Path(), seeded());
        for (const std::string& device :
             std::vector<std::string>{"same-device", "device-" + std::to_string(run)}) {
            auto login = service.LoginWithCustomId({device, true});
            ASSERT_TRUE(login.ok()) << run << ": " << login.error().message;
            EXPECT_TRUE(tickets.insert(login.value().sessionTicket).second) << run;
            // The result of this insert is ignored, unlike that of the ticket, because the
            // returning device is meant to give the same player id each time.
            players.insert(login.value().playerId);
            EXPECT_TRUE(service.GetTitleData(login.value().sessionTicket, {}).ok());
        }
    }
    // One player for the shared device and one for each of the 20 new devices.
    EXPECT_EQ(players.size(), 21u);
}

TEST_F(ServiceFileTest, AnOlderSchemaIsMigratedKeepingItsData) {
    {
        BackendService service(Path());
        ASSERT_TRUE(service.LoginWithCustomId({"device", true}).ok());
    }
    {
        // Back to what version 1 had.
        server::Database db(Path());
        // Lowering the version number alone would leave the newer indexes, column and table in
        // place, and the migration would not meet the layout it has to upgrade. The enclosing
        // scope closes this connection before the service reopens the file.
        db.Exec(
            "DROP INDEX statistics_reached; ALTER TABLE sessions DROP COLUMN login; "
            "DROP INDEX sessions_player; "
            "DROP TABLE counters; PRAGMA user_version=1");
    }
    BackendService migrated(Path());
    EXPECT_EQ(migrated.database().SchemaVersion(), server::Database::kSchemaVersion);
    // Creation is switched off, so the login can succeed only if the account came through the
    // migration.
    auto login = migrated.LoginWithCustomId({"device", false});
    ASSERT_TRUE(login.ok());
    EXPECT_FALSE(login.value().newlyCreated);
}

TEST_F(ServiceFileTest, ADatabaseWithANewerSchemaIsRefusedUntouched) {
    { BackendService service(Path()); }
    {
        server::Database db(Path());
        // The file was created and opened normally first, so the version number is the one thing
        // that makes it unacceptable afterwards.
        db.Exec("PRAGMA user_version=99");
    }
    EXPECT_THROW(BackendService service(Path()), server::DatabaseError);
    // Opening the database directly is refused as well. That it still fails after the attempt
    // above shows the first refusal did not reset the stored version.
    EXPECT_THROW(server::Database db(Path()), server::DatabaseError);
}

}  // namespace

}  // namespace backend_service_test
