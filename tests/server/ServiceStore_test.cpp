// The service over each store engine: the same requests give the same answers on SQLite, on
// PostgreSQL, and on PostgreSQL with boards, sessions and allowances in Redis. The servers come
// from WAVESHOT_TEST_POSTGRES and WAVESHOT_TEST_REDIS (printed by scripts/service-stores up);
// without them those cases are skipped in a plain developer run, and .ci/run always sets them.

#include "server/store/ServiceStore.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <pqxx/pqxx>
#include <unistd.h>
// GCC says so with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define WAVESHOT_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// __has_feature is asked in a nested #if, since a compiler that does not know it could not parse
// the call in a combined condition.
#define WAVESHOT_LEAK_CHECKS 1
#endif
#endif
#if defined(WAVESHOT_LEAK_CHECKS)
#include <sanitizer/lsan_interface.h>
#endif

#include "server/BackendService.h"
#include "server/DatabaseError.h"
#include "server/LoginThrottle.h"
#include "server/RateLimiter.h"
#include "server/store/RedisRanks.h"

namespace {

namespace fs = std::filesystem;
using server::BackendService;

// Two boards let one update carry two totals, and show that the places on one do not depend on the
// other.
constexpr const char* kKills = "GlobalKillLeaderboard_MaxNum";
constexpr const char* kHeads = "GlobalHeadShotLeaderboard_MaxNum";

// An unset variable becomes an empty text, because building a string from a null pointer is
// undefined. The fixtures test for empty and skip.
std::string PostgresUrl() {
    const char* url = std::getenv("WAVESHOT_TEST_POSTGRES");
    return url != nullptr ? url : "";
}

std::string RedisUrl() {
    const char* url = std::getenv("WAVESHOT_TEST_REDIS");
    return url != nullptr ? url : "";
}

// A store location of its own for one test: a fresh SQLite file, or a fresh PostgreSQL schema
// (the connection's search path), removed at the end.
class StoreLocation {
public:
    // Any engine name but "sqlite" gets a PostgreSQL schema, so "pg" and "postgresql" mean the
    // same here. The name joins process id and counter, such as t4711_0 and then t4711_1, which
    // keeps tests of several processes apart on one server.
    explicit StoreLocation(const std::string& engine) : engine_(engine) {
        static std::atomic<int> counter{0};
        const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        if (engine == "sqlite") {
            dir_ = fs::temp_directory_path() / ("waveshot-store-" + name);
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            location_ = (dir_ / "service.db").string();
            // Leaves schema_ empty, which tells the destructor that there is no schema to drop.
            return;
        }
        schema_ = name;
        pqxx::connection admin(PostgresUrl());
        // Without a transaction the schema exists as soon as the statement is done, so a service
        // connecting next can use it.
        pqxx::nontransaction work(admin);
        work.exec("CREATE SCHEMA " + work.quote_name(schema_));
        // %3D is the equals sign encoded for a URL value. With the search path set for the
        // connection, table names without a schema land in this one.
        location_ = WithOptions("-csearch_path%3D" + schema_);
    }
    // A destructor must not throw, so file errors go into an error code and database errors are
    // caught. The fixtures hold this object as a member, so it runs after the services local to a
    // test body have closed their connections.
    ~StoreLocation() {
        if (!dir_.empty()) {
            std::error_code ignored;
            fs::remove_all(dir_, ignored);
        }
        if (!schema_.empty()) {
            try {
                pqxx::connection admin(PostgresUrl());
                pqxx::nontransaction work(admin);
                // CASCADE drops the tables along with the schema; without it PostgreSQL refuses to
                // drop one that is not empty.
                work.exec("DROP SCHEMA " + work.quote_name(schema_) + " CASCADE");
            } catch (const std::exception&) {
                // A schema left behind only costs space in a throw-away cluster.
            }
        }
    }
    const std::string& location() const { return location_; }
    const std::string& schema() const { return schema_; }
    // The same location reached with more libpq options (for PostgreSQL).
    std::string WithOptions(const std::string& options) const {
        // Builds on the plain server URL and not on location_, so the search path has to be passed
        // again or it is lost. The joining sign is ? for a URL without parameters and & for one
        // that has some.
        const std::string url = PostgresUrl();
        return url + (url.find('?') == std::string::npos ? "?" : "&") + "options=" + options;
    }

private:
    std::string engine_;
    std::string location_;
    fs::path dir_;
    std::string schema_;
};

// Keeps the pointer and not the time: moving the caller's variable moves the clock of each service
// built from it, and the variable has to outlive them.
server::ServiceOptions Deterministic(long long* now) {
    server::ServiceOptions options;
    options.nowMillis = [now] { return *now; };
    options.requestsPerMinute = 100'000;
    // Shared, so that copies of the function go on in one sequence. A new call of Deterministic
    // starts at 99 again, which is why two runs of the same requests draw the same bytes.
    auto state = std::make_shared<std::uint32_t>(99);
    options.randomBytes = [state](std::uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            *state = *state * 1664525u + 1013904223u;
            // Takes the top eight bits, because the low bits of such a generator repeat after
            // short periods.
            data[i] = static_cast<std::uint8_t>(*state >> 24);
        }
    };
    return options;
}

// Runs its tests once per engine name. "redis" means PostgreSQL for the rows with Redis beside it,
// so that case needs both servers.
class ServiceStoreTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // Covers "redis" as well, whose rows are in PostgreSQL. A skip returns from SetUp before
        // location_ is made, and the test body does not run.
        if (GetParam() != "sqlite" && PostgresUrl().empty()) {
            GTEST_SKIP() << "WAVESHOT_TEST_POSTGRES is not set (scripts/service-stores up)";
        }
        if (GetParam() == "redis" && RedisUrl().empty()) {
            GTEST_SKIP() << "WAVESHOT_TEST_REDIS is not set (scripts/service-stores up)";
        }
        location_ = std::make_unique<StoreLocation>(GetParam() == "sqlite" ? "sqlite" : "pg");
    }
    server::ServiceOptions Options() {
        auto options = Deterministic(&now_);
        if (GetParam() == "redis") {
            options.ranks = RedisUrl();
        }
        return options;
    }
    // Each call builds another service over the same location and the same clock, which is how the
    // tests get several services that share nothing but the store.
    std::unique_ptr<BackendService> Open() {
        return std::make_unique<BackendService>(location_->location(), Options());
    }

    // In milliseconds and moved by hand, so limits and lifetimes are tested without waiting.
    long long now_ = 1'700'000'000'000;
    std::unique_ptr<StoreLocation> location_;
};

// Plays a day of requests through the JSON form and writes every answer down, one line each.
// Answers that hold the clock or a random draw are the same on every engine, because both
// come from the deterministic options.
std::vector<std::string> PlayADay(BackendService& service, long long& now) {
    std::vector<std::string> transcript;
    auto ask = [&](const std::string& request, const std::string& ticket, const std::string& body) {
        const auto reply = service.Handle(request, ticket, body, std::string("BR"));
        // Errors are written down with their bodies too, so the engines have to agree on refusals
        // as well as on results.
        transcript.push_back(request + " " + (reply.ok ? "ok " : "error ") + reply.body.dump());
        return reply;
    };
    std::vector<std::string> tickets;
    std::vector<std::string> ids;
    for (int i = 0; i < 12; ++i) {
        const auto login =
            ask("login", "",
                R"({"customId":"device-)" + std::to_string(i) + R"(","createAccount":true})");
        // A failed login gives an empty ticket here instead of an exception; the difference then
        // shows in the transcript.
        tickets.push_back(login.body.value("sessionTicket", ""));
        ids.push_back(login.body.value("playerId", ""));
        // The clock moves by a fixed step, so recorded times differ between players yet are the
        // same in both runs.
        now += 7;
    }
    std::mt19937 random(5);
    for (int round = 0; round < 60; ++round) {
        const std::size_t who = random() % tickets.size();
        // Values from a small range: many ties, many repeats and lower values.
        const int kills = static_cast<int>(random() % 12);
        // One request updates both boards. Kills go from 0 to 11 and kills / 3 from 0 to 3, so
        // twelve players on four values tie heavily on the second board.
        ask("updateStatistics", tickets[who],
            R"({"statistics":[{"statisticName":")" + std::string(kKills) + R"(","value":)" +
                std::to_string(kills) + R"(},{"statisticName":")" + kHeads + R"(","value":)" +
                std::to_string(kills / 3) + "}]}");
        now += 3;
    }
    ask("updateDisplayName", tickets[0], R"({"displayName":"First Player"})");
    ask("updateAvatarUrl", tickets[1], R"({"imageUrl":"50007"})");
    ask("updatePublisherData", tickets[2], R"({"data":{"Save":"{\"coins\":5}","b":"2"}})");
    // Adds one key as Public and removes another in the same request; the next two reads record
    // what is left.
    ask("updatePublisherData", tickets[2],
        R"({"data":{"Open":"1"},"keysToRemove":["b"],"permission":"Public"})");
    ask("publisherData", tickets[2], "{}");
    // Player 3 asks for the entries of player 2, of which only Open was written as Public.
    ask("publisherData", tickets[3], R"({"playerId":")" + ids[2] + R"("})");
    const std::string show = R"("show":{"displayName":true,"avatarUrl":true,"locations":true})";
    for (const char* board : {kKills, kHeads}) {
        ask("leaderboard", tickets[0],
            R"({"statisticName":")" + std::string(board) + R"(","maxResultsCount":100,)" + show +
                "}");
        // A page from inside the board: four entries from zero-based position 3, so an offset that
        // is one out would show.
        ask("leaderboard", tickets[0],
            R"({"statisticName":")" + std::string(board) +
                R"(","startPosition":3,"maxResultsCount":4})");
        // Players 0, 3, 6 and 9 ask for their surroundings, so the window is taken at several
        // places of the board.
        for (std::size_t i = 0; i < ids.size(); i += 3) {
            ask("leaderboardAroundPlayer", tickets[i],
                R"({"statisticName":")" + std::string(board) + R"(","maxResultsCount":3,)" + show +
                    "}");
        }
    }
    ask("playerProfile", tickets[4],
        R"({"playerId":")" + ids[0] +
            R"(","showDisplayName":true,"showAvatarUrl":true,"showLocations":true,"showCreated":true})");
    service.SetTitleData("Promotion", "on");
    // Seeds a key that already has a value and below it a new one with quotes and a backslash; the
    // answers record which value stands and whether the text came back unchanged.
    service.SeedTitleData("Promotion", "seeded later");
    service.SeedTitleData("Quote", "say \"hi\", \\ back");
    ask("titleData", tickets[5], "{}");
    ask("titleData", tickets[5], R"({"keys":["Quote","Missing"]})");
    // The zero bytes and 255 would be cut or changed by an engine that handled content as text.
    service.PutContent("promotion/icon.png", {0, 1, 2, 255, 0});
    const auto link = ask("contentDownloadUrl", tickets[6], R"({"key":"promotion/icon.png"})");
    // Uses the URL out of the answer before it, so the link and the download are checked as a
    // pair.
    ask("downloadContent", "", R"({"url":")" + link.body.value("url", "") + R"("})");
    ask("contentDownloadUrl", tickets[6], R"({"key":"promotion/none.png"})");
    ask("forgetCredentials", tickets[7], "{}");
    // Sent with the ticket just ended, to record how the refusal looks.
    ask("titleData", tickets[7], "{}");
    ask("login", "", R"({"customId":"unknown-device"})");
    transcript.push_back("players " + std::to_string(service.PlayerCount()));
    return transcript;
}

TEST_P(ServiceStoreTest, ADayOfRequestsGivesTheAnswersOfTheEmbeddedStore) {
    // PlayADay moves now_ through its reference, so the start is kept for the second run;
    // otherwise times would differ between the two.
    const long long start = now_;
    auto service = Open();
    const auto transcript = PlayADay(*service, now_);
    // The reference: the same day over a memory database of the embedded store.
    long long referenceNow = start;
    BackendService reference(":memory:", Deterministic(&referenceNow));
    const auto expected = PlayADay(reference, referenceNow);
    // Fatal, because the loop below indexes both lists by the length of one.
    ASSERT_EQ(transcript.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(transcript[i], expected[i]) << "answer " << i;
    }
}

TEST_P(ServiceStoreTest, TiesGoToWhoReachedFirstAndATotalNeverGoesDown) {
    auto service = Open();
    std::vector<server::LoginWithCustomIdResult> players;
    for (const char* device : {"a", "b", "c"}) {
        players.push_back(service->LoginWithCustomId({device, true}).value());
    }
    // The ASSERT leaves only this lambda, so a failed update is reported but the later steps still
    // run.
    auto set = [&](int who, int value) {
        ASSERT_TRUE(
            service->UpdatePlayerStatistics(players[who].sessionTicket, {{{kKills, value}}}).ok());
    };
    set(1, 10);
    set(0, 10);
    set(2, 30);
    set(1, 10);  // the same total again keeps the moment it was reached
    set(2, 5);   // a lower one is ignored
    // Expected order: c with 30, then b and a with 10 each. Player a logged in first but reached
    // 10 second, so the moment counts and not the age of the account.
    auto top = service->GetLeaderboard(players[0].sessionTicket, {kKills, 0, 10, {}}).value();
    ASSERT_EQ(top.leaderboard.size(), 3u);
    EXPECT_EQ(top.leaderboard[0].playerId, players[2].playerId);
    EXPECT_EQ(top.leaderboard[0].statValue, 30);
    EXPECT_EQ(top.leaderboard[1].playerId, players[1].playerId);
    EXPECT_EQ(top.leaderboard[2].playerId, players[0].playerId);
    auto around =
        service->GetLeaderboardAroundPlayer(players[0].sessionTicket, {kKills, "", 1, {}}).value();
    ASSERT_EQ(around.leaderboard.size(), 1u);
    // The window of one entry around a player is that player, here on zero-based place 2, the last
    // of three.
    EXPECT_EQ(around.leaderboard[0].position, 2);
}

TEST_P(ServiceStoreTest, TwoServicesOverOneStoreAgreeOnEveryPlace) {
    auto a = Open();
    auto b = Open();
    std::vector<std::pair<BackendService*, std::string>> tickets;
    for (int i = 0; i < 20; ++i) {
        BackendService* service = i % 2 == 0 ? a.get() : b.get();
        // Keeps a ticket together with the service that issued it. Index 0 comes from a and index
        // 1 from b, as the reads further down expect.
        tickets.emplace_back(service,
                             service->LoginWithCustomId({"device-" + std::to_string(i), true})
                                 .value()
                                 .sessionTicket);
    }
    std::mt19937 random(11);
    for (int round = 0; round < 120; ++round) {
        auto& [service, ticket] = tickets[random() % tickets.size()];
        // Totals from 0 to 14 for twenty players force ties, and repeated draws send lower or
        // equal totals.
        ASSERT_TRUE(
            service->UpdatePlayerStatistics(ticket, {{{kKills, static_cast<int>(random() % 15)}}})
                .ok());
        // In rounds 0, 40 and 80 both services read, so each has a board that it must bring up to
        // date after the other's later writes.
        if (round % 40 == 0) {
            ASSERT_TRUE(a->GetLeaderboard(tickets[0].second, {kKills, 0, 100, {}}).ok());
            ASSERT_TRUE(b->GetLeaderboard(tickets[1].second, {kKills, 0, 100, {}}).ok());
        }
    }
    const auto seenByA = a->GetLeaderboard(tickets[0].second, {kKills, 0, 100, {}}).value();
    const auto seenByB = b->GetLeaderboard(tickets[1].second, {kKills, 0, 100, {}}).value();
    ASSERT_EQ(seenByA.leaderboard.size(), seenByB.leaderboard.size());
    for (std::size_t i = 0; i < seenByA.leaderboard.size(); ++i) {
        EXPECT_EQ(seenByA.leaderboard[i].playerId, seenByB.leaderboard[i].playerId) << i;
        // Places have to run from 0 without gaps, also among players with the same total.
        EXPECT_EQ(seenByA.leaderboard[i].position, static_cast<int>(i));
    }
    // A third service, started now, loads the same order from the store.
    auto c = Open();
    const auto login = c->LoginWithCustomId({"device-0", false}).value();
    const auto seenByC = c->GetLeaderboard(login.sessionTicket, {kKills, 0, 100, {}}).value();
    ASSERT_EQ(seenByC.leaderboard.size(), seenByA.leaderboard.size());
    for (std::size_t i = 0; i < seenByA.leaderboard.size(); ++i) {
        EXPECT_EQ(seenByC.leaderboard[i].playerId, seenByA.leaderboard[i].playerId) << i;
    }
}

TEST_P(ServiceStoreTest, EverythingSurvivesReopeningAndTheSchemaIsCurrent) {
    // Kept outside the block, which closes the first service, so that what is read later comes
    // from the store and not from its memory.
    std::string playerId;
    {
        auto service = Open();
        auto login = service->LoginWithCustomId({"device", true}).value();
        playerId = login.playerId;
        ASSERT_TRUE(service->UpdatePlayerStatistics(login.sessionTicket, {{{kKills, 12}}}).ok());
        ASSERT_TRUE(
            service->UpdateUserPublisherData(login.sessionTicket, {{{"Save", "{}"}}, {}, {}}).ok());
    }
    // Opens the store without a service to ask for its version. The same constant applies to each
    // engine, so a schema change has to bring both kinds of database to that number.
    auto store = server::ServiceStore::Open(location_->location(), {kKills});
    EXPECT_EQ(store->SchemaVersion(), server::Database::kSchemaVersion);
    store.reset();
    auto reopened = Open();
    // With false no account is made: the login works only if the player was stored, and the id has
    // to be the one from before.
    auto login = reopened->LoginWithCustomId({"device", false}).value();
    EXPECT_EQ(login.playerId, playerId);
    auto board = reopened->GetLeaderboard(login.sessionTicket, {kKills, 0, 10, {}}).value();
    ASSERT_EQ(board.leaderboard.size(), 1u);
    EXPECT_EQ(board.leaderboard[0].statValue, 12);
    EXPECT_EQ(reopened->GetUserPublisherData(login.sessionTicket, {}).value().data.size(), 1u);
}

TEST_P(ServiceStoreTest, ATicketWorksOnEveryServiceAndTheTrimAndExpiryHoldAcrossThem) {
    auto a = Open();
    auto b = Open();
    const int keep = a->options().sessionsPerPlayer;
    // Logins alternate between the services under one clock: only login order tells them apart.
    std::vector<std::string> tickets;
    // With a limit of 10, for example, this makes 23 logins, of which the first 13 must be gone
    // and the last 10 must work.
    for (int i = 0; i < keep * 2 + 3; ++i) {
        BackendService& service = i % 2 == 0 ? *a : *b;
        tickets.push_back(service.LoginWithCustomId({"device", true}).value().sessionTicket);
    }
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        // Adding to i avoids subtracting unsigned numbers. With 23 tickets and a limit of 10, i =
        // 12 gives 22 and is dropped, i = 13 gives 23 and is kept.
        const bool kept = i + static_cast<std::size_t>(keep) >= tickets.size();
        // Both services are asked about each ticket, so one that trimmed only its own logins would
        // be caught.
        for (BackendService* service : {a.get(), b.get()}) {
            const auto reply = service->GetTitleData(tickets[i], {});
            ASSERT_EQ(reply.ok(), kept) << "session " << i;
            if (!kept) {
                EXPECT_EQ(reply.error().code, server::ErrorCode::NotAuthenticated);
            }
        }
    }
    // Ended through one service, gone on the other.
    ASSERT_TRUE(b->ForgetCredentials(tickets.back()).ok());
    EXPECT_EQ(a->GetTitleData(tickets.back(), {}).error().code,
              server::ErrorCode::NotAuthenticated);
    const auto other = a->LoginWithCustomId({"other", true}).value().sessionTicket;
    ASSERT_TRUE(b->GetTitleData(other, {}).ok());
    // The option is in seconds and the clock in milliseconds. The clock lands exactly on the
    // lifetime, so a session must already be over at that moment and not one later.
    now_ += a->options().sessionLifetimeSeconds * 1000;
    for (BackendService* service : {a.get(), b.get()}) {
        EXPECT_EQ(service->GetTitleData(other, {}).error().code,
                  server::ErrorCode::NotAuthenticated);
    }
    EXPECT_EQ(b->GetTitleData("not-a-ticket", {}).error().code,
              server::ErrorCode::NotAuthenticated);
}

// Each bound tried 20 times, alternating between two services over one store: as two
// processes they count as one only when Redis holds the counts; as the services of one
// process (one per worker) they always do.
TEST_P(ServiceStoreTest, EveryAllowanceIsOneCountForAllServicesOfAProcessAndWithRedis) {
    using server::ErrorCode;
    for (const bool oneProcess : {false, true}) {
        SCOPED_TRACE(oneProcess ? "one process" : "two processes");
        // A location of its own for each pass, so the accounts made by the first do not exist in
        // the second.
        StoreLocation location(GetParam() == "sqlite" ? "sqlite" : "pg");
        auto options = Options();
        options.requestsPerMinute = 5;
        options.loginsPerMinutePerAddress = 6;
        options.loginsPerMinutePerDevice = 4;
        // The limiters are built with the same 5, 6 and 4 as the options above. Both services
        // receive the same two objects through the copied options, and that makes their counts
        // one.
        if (oneProcess) {
            options.processRequests = std::make_shared<server::RateLimiter>(5);
            options.processLogins = std::make_shared<server::LoginThrottle>(6, 4);
        }
        BackendService a(location.location(), options);
        BackendService b(location.location(), options);
        // Logins without an address (the game's own service) are not counted.
        const auto ticket = a.LoginWithCustomId({"device", true}).value().sessionTicket;
        const auto otherTicket = b.LoginWithCustomId({"other", true}).value().sessionTicket;
        // Brings results of different types to one form: an empty optional means admitted,
        // otherwise it holds the error code.
        auto error = [](const auto& result) {
            return result.ok() ? std::optional<ErrorCode>() : result.error().code;
        };
        struct Bound {
            const char* name;
            int limit;
            std::function<std::optional<ErrorCode>(BackendService&, int)> attempt;
        };
        // Each attempt varies what it does not test: a fixed address comes with a new device, a
        // fixed device with a new address. Otherwise two login bounds would fill up together and
        // the count would say little.
        const std::vector<Bound> bounds = {
            {"requests of a player", 5,
             [&](BackendService& s, int) { return error(s.GetTitleData(ticket, {})); }},
            {"logins from an address", 6,
             [&](BackendService& s, int i) {
                 return error(
                     s.LoginWithCustomId({"new-" + std::to_string(i), true}, {}, "10.0.0.1"));
             }},
            {"logins of a device", 4,
             [&](BackendService& s, int i) {
                 return error(
                     s.LoginWithCustomId({"phone", true}, {}, "10.1.0." + std::to_string(i)));
             }},
        };
        const bool shared = oneProcess || GetParam() == "redis";
        for (const auto& bound : bounds) {
            int admitted = 0;
            // Twenty tries give each service ten, more than the largest bound of 6, so separate
            // counts fill up as well.
            for (int i = 0; i < 20; ++i) {
                const auto refused = bound.attempt(i % 2 == 0 ? a : b, i);
                if (!refused) {
                    ++admitted;
                } else {
                    EXPECT_EQ(*refused, ErrorCode::TooManyRequests) << bound.name;
                }
            }
            // For the address bound that is 6 admitted with one count, or 12 when each of the two
            // services counts for itself.
            EXPECT_EQ(admitted, shared ? bound.limit : 2 * bound.limit) << bound.name;
        }
        // Another player's allowance is their own; a new minute opens every bound again.
        EXPECT_TRUE(b.GetTitleData(otherTicket, {}).ok());
        // One millisecond short of a minute the allowance is still used up; the next one opens it.
        // This pins down the edge of the window.
        now_ += 59'999;
        EXPECT_FALSE(a.GetTitleData(ticket, {}).ok());
        now_ += 1;
        for (const auto& bound : bounds) {
            // An empty optional means the attempt was admitted. Number 100 was not used by the
            // loop above, so the device or address it forms is new.
            EXPECT_FALSE(bound.attempt(b, 100)) << bound.name;
        }
    }
}

// Services on connections of their own write at once, as the workers of several processes
// do; boards loaded before the writes follow them. Every service then answers the order of
// the rows themselves (value, then reached, then row id), with each player's highest total.
TEST_P(ServiceStoreTest, WritersAtOnceOnSeveralConnectionsLeaveEveryServiceTheSameOrder) {
    if (GetParam() == "sqlite") {
        GTEST_SKIP() << "an SQLite file takes one writer at a time";
    }
    constexpr int kWriters = 4;
    constexpr int kPlayersEach = 5;
    constexpr int kRounds = 60;
    std::vector<std::unique_ptr<BackendService>> services;
    std::vector<std::vector<std::string>> tickets(kWriters);
    std::vector<std::string> ids;
    for (int w = 0; w < kWriters; ++w) {
        services.push_back(Open());
        for (int p = 0; p < kPlayersEach; ++p) {
            const auto login =
                services[w]
                    ->LoginWithCustomId(
                        {"device-" + std::to_string(w) + "-" + std::to_string(p), true})
                    .value();
            tickets[w].push_back(login.sessionTicket);
            // Pushed in the order of services and then players, so player p of service w is found
            // at w * kPlayersEach + p.
            ids.push_back(login.playerId);
        }
    }
    for (int w = 0; w < kWriters; ++w) {
        // Makes each service hold a board before the threads start; one loaded afterwards would be
        // right without following anything.
        ASSERT_TRUE(services[w]->GetLeaderboard(tickets[w][0], {kKills, 0, 100, {}}).ok());
    }
    std::map<std::string, int> highest;
    std::mutex highestMutex;
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            // Each thread has its own generator, since sharing one would be a data race, and its
            // own seed, so the threads do not send the same totals.
            std::mt19937 random(static_cast<unsigned>(w + 1));
            for (int round = 0; round < kRounds; ++round) {
                // Picks among the players of its own service, so a player is written by one thread
                // and the highest total does not depend on how the threads interleave.
                const std::size_t p = random() % kPlayersEach;
                // A small range of values: many writers reach the same ones together.
                const int value = static_cast<int>(random() % 8);
                // Two boards in one update: value / 2 runs from 0 to 3, so writers meet even more
                // often on the second board.
                if (!services[w]
                         ->UpdatePlayerStatistics(tickets[w][p],
                                                  {{{kKills, value}, {kHeads, value / 2}}})
                         .ok()) {
                    // Failures are counted and checked after the join, because an ASSERT here
                    // would end only this thread's function. A failed write skips the bookkeeping
                    // below, as its total was not stored.
                    ++failures;
                    continue;
                }
                // Each read looks for the others' commits while some are still running.
                if (!services[w]->GetLeaderboard(tickets[w][p], {kKills, 0, 10, {}}).ok()) {
                    ++failures;
                }
                std::lock_guard lock(highestMutex);
                // Creates the entry even for a total of 0, so the map has as many players as the
                // table should have rows.
                int& best = highest.try_emplace(ids[w * kPlayersEach + p], 0).first->second;
                best = std::max(best, value);
            }
        });
    }
    for (auto& writer : writers) {
        // The threads use locals of this test by reference, and highest is read below without the
        // lock, so they must have ended first.
        writer.join();
    }
    ASSERT_EQ(failures.load(), 0);
    std::vector<std::pair<std::string, int>> rows;
    {
        pqxx::connection connection(location_->location());
        pqxx::nontransaction work(connection);
        // Reads the committed rows on a connection of its own, so the reference owes nothing to a
        // service's board or to Redis.
        for (const auto& row : work.exec_params(
                 "SELECT p.public_id, s.value FROM statistics s JOIN players p ON p.id = s.player "
                 "WHERE s.name = $1 ORDER BY s.value DESC, s.reached ASC, s.player ASC",
                 std::string(kKills))) {
            rows.emplace_back(row[0].as<std::string>(), row[1].as<int>());
        }
    }
    ASSERT_EQ(rows.size(), highest.size());
    for (const auto& [id, value] : rows) {
        EXPECT_EQ(value, highest[id]) << id;
    }
    for (int w = 0; w < kWriters; ++w) {
        const auto board =
            services[w]->GetLeaderboard(tickets[w][0], {kKills, 0, 100, {}}).value().leaderboard;
        // Fatal, because the loop reads the board at each index of the rows.
        ASSERT_EQ(board.size(), rows.size()) << "service " << w;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(board[i].playerId, rows[i].first) << "service " << w << " place " << i;
            EXPECT_EQ(board[i].statValue, rows[i].second) << "service " << w << " place " << i;
        }
    }
}

// A write waits only for writers of the same value on the same board, whose tie it must
// follow in commit order; writers of other values, and totals sent again, go by.
TEST_P(ServiceStoreTest, OnlyWritersOfTheSameValueWaitForEachOther) {
    if (GetParam() == "sqlite") {
        GTEST_SKIP() << "an SQLite file takes one writer at a time";
    }
    auto first = Open();
    auto second = Open();
    const auto early = first->LoginWithCustomId({"early", true}).value();
    const auto late = second->LoginWithCustomId({"late", true}).value();
    const auto other = first->LoginWithCustomId({"other", true}).value();
    // A writer of 7 that has not committed yet: it holds the tie of 7 on the kills board.
    pqxx::connection connection(location_->location());
    pqxx::work held(connection);
    // Takes by hand the advisory lock for this board and value that a writer of 7 takes. Both
    // hashes must match the store's own call, or the update below would not wait. PostgreSQL
    // releases the lock at the end of the transaction.
    held.exec_params("SELECT pg_advisory_xact_lock(hashtext($1), hashint8($2))",
                     std::string(kKills), 7);
    // Goes through the second service, so the wait blocks that connection and leaves the first one
    // free for the other writes.
    auto sameValue = std::async(std::launch::async, [&] {
        return second->UpdatePlayerStatistics(late.sessionTicket, {{{kKills, 7}}}).ok();
    });
    auto otherValue = std::async(std::launch::async, [&] {
        return first->UpdatePlayerStatistics(other.sessionTicket, {{{kKills, 8}}}).ok();
    });
    // The twenty seconds are a limit for a hang and not a delay: the wait ends as soon as the
    // write is done.
    ASSERT_EQ(otherValue.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(otherValue.get());
    // A total sent again below the one stored changes nothing and waits for nobody.
    auto unchanged = std::async(std::launch::async, [&] {
        // Player other already holds 8, so sending 7 changes nothing and must return although the
        // lock of 7 is still held.
        return first->UpdatePlayerStatistics(other.sessionTicket, {{{kKills, 7}}}).ok();
    });
    ASSERT_EQ(unchanged.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(unchanged.get());
    // After two other writes have gone through, the one of 7 must still be waiting; the timeout is
    // the expected result.
    EXPECT_EQ(sameValue.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    // Ends the transaction and with it the lock, which lets the waiting update finish.
    held.commit();
    EXPECT_TRUE(sameValue.get());
    // Reached after the wait, so behind one who reached 7 earlier.
    ASSERT_TRUE(first->UpdatePlayerStatistics(early.sessionTicket, {{{kKills, 7}}}).ok());
    const auto board =
        first->GetLeaderboard(early.sessionTicket, {kKills, 0, 10, {}}).value().leaderboard;
    ASSERT_EQ(board.size(), 3u);
    // The order is 8, then 7 and 7. Player early has the older account but reached 7 after late,
    // so it comes last.
    EXPECT_EQ(board[0].playerId, other.playerId);
    EXPECT_EQ(board[1].playerId, late.playerId);
    EXPECT_EQ(board[2].playerId, early.playerId);
}

// The last argument names the test runs after the engine instead of a number, so a single engine
// can be picked by filter.
INSTANTIATE_TEST_SUITE_P(Engines, ServiceStoreTest,
                         testing::Values("sqlite", "postgresql", "redis"),
                         [](const auto& info) { return info.param; });

// [SECTION] Boards in Redis only

class RedisRanksTest : public testing::Test {
protected:
    void SetUp() override {
        // Checked together, as these tests keep rows in PostgreSQL and boards in Redis and cannot
        // run with one of them.
        if (PostgresUrl().empty() || RedisUrl().empty()) {
            GTEST_SKIP() << "WAVESHOT_TEST_POSTGRES or WAVESHOT_TEST_REDIS is not set "
                            "(scripts/service-stores up)";
        }
        location_ = std::make_unique<StoreLocation>("pg");
    }
    std::unique_ptr<BackendService> Open() {
        auto options = Deterministic(&now_);
        options.ranks = RedisUrl();
        return std::make_unique<BackendService>(location_->location(), options);
    }

    long long now_ = 1'700'000'000'000;
    std::unique_ptr<StoreLocation> location_;
};

TEST_F(RedisRanksTest, BoardsLostFromRedisAreRebuiltWithTheSameOrder) {
    auto service = Open();
    std::vector<std::string> tickets;
    for (int i = 0; i < 15; ++i) {
        tickets.push_back(service->LoginWithCustomId({"device-" + std::to_string(i), true})
                              .value()
                              .sessionTicket);
        // Fifteen players on the totals 0 to 3 make groups of three or four, so the rebuilt order
        // depends on who reached a total first.
        ASSERT_TRUE(service->UpdatePlayerStatistics(tickets.back(), {{{kKills, i % 4}}}).ok());
    }
    const auto before = service->GetLeaderboard(tickets[0], {kKills, 0, 100, {}}).value();
    // As a Redis restart without persistence would: every key of this database is gone.
    {
        pqxx::connection pg(location_->location());
        pqxx::nontransaction work(pg);
        // Database and schema name form the space under which this store's keys lie in Redis. It
        // must be built the same way as in the store, or Forget would clear another space and the
        // test would pass without a loss.
        const std::string space =
            work.exec("SELECT current_database() || '.' || current_schema()")[0][0]
                .as<std::string>();
        server::RedisRanks ranks(RedisUrl(), space);
        ranks.Forget(kKills);
    }
    // A second service (another process) rebuilds; the first one's later write still lands.
    auto other = Open();
    // Player 3 had 3 and now gets 9, through the service that was already running when the board
    // was lost.
    ASSERT_TRUE(service->UpdatePlayerStatistics(tickets[3], {{{kKills, 9}}}).ok());
    const auto after = other->GetLeaderboard(tickets[0], {kKills, 0, 100, {}}).value();
    ASSERT_EQ(after.leaderboard.size(), before.leaderboard.size());
    EXPECT_EQ(after.leaderboard[0].statValue, 9);
    std::vector<std::string> expected;
    // The earlier order without the player who moved to the top; the others must keep their
    // sequence.
    for (const auto& entry : before.leaderboard) {
        if (entry.playerId != after.leaderboard[0].playerId) {
            expected.push_back(entry.playerId);
        }
    }
    for (std::size_t i = 1; i < after.leaderboard.size(); ++i) {
        // The leader takes place 0, so place i is compared with entry i - 1 of the list that
        // leaves the leader out.
        EXPECT_EQ(after.leaderboard[i].playerId, expected[i - 1]) << i;
    }
}

// [SECTION] PostgreSQL only

class PostgresStoreTest : public testing::Test {
protected:
    void SetUp() override {
        if (PostgresUrl().empty()) {
            GTEST_SKIP() << "WAVESHOT_TEST_POSTGRES is not set (scripts/service-stores up)";
        }
        location_ = std::make_unique<StoreLocation>("postgresql");
    }
    std::unique_ptr<StoreLocation> location_;
};

TEST_F(PostgresStoreTest, ASchemaHoldingAnotherProgramsTablesIsRefusedUntouched) {
    {
        // The block closes the connection and commits the table first, so the service meets a
        // schema that is already in use.
        pqxx::connection admin(location_->location());
        pqxx::work work(admin);
        work.exec("CREATE TABLE notes (text TEXT)");
        work.exec("INSERT INTO notes VALUES ('keep me')");
        work.commit();
    }
    EXPECT_THROW(BackendService service(location_->location()), server::DatabaseError);
    pqxx::connection admin(location_->location());
    pqxx::nontransaction work(admin);
    // A count of 1 means the service created none of its own tables before it refused.
    EXPECT_EQ(work.exec("SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema()")[0][0]
                  .as<int>(),
              1);
    EXPECT_EQ(work.exec("SELECT text FROM notes")[0][0].as<std::string>(), "keep me");
}

TEST_F(PostgresStoreTest, ANewerSchemaIsRefused) {
    { BackendService service(location_->location()); }
    {
        pqxx::connection admin(location_->location());
        pqxx::work work(admin);
        // Far above the current version, as a newer service would leave it; the tables themselves
        // are still the ones just created.
        work.exec("UPDATE service_schema SET version = 99");
        work.commit();
    }
    EXPECT_THROW(BackendService service(location_->location()), server::DatabaseError);
}

// A database whose statistics were numbered by the counter row (no sequence, no writer
// column) is brought up to date at the next start: later ties still come after earlier ones.
TEST_F(PostgresStoreTest, ADatabaseNumberedByTheCounterRowKeepsItsTiesAfterTheUpgrade) {
    std::string first;
    {
        BackendService service(location_->location());
        const auto login = service.LoginWithCustomId({"first", true}).value();
        first = login.playerId;
        ASSERT_TRUE(service.UpdatePlayerStatistics(login.sessionTicket, {{{kKills, 10}}}).ok());
    }
    {
        pqxx::connection admin(location_->location());
        pqxx::work work(admin);
        // Turns the fresh schema back into the counter form: the index, column and sequence go,
        // and both the row and the counter stand at 700.
        work.exec("DROP INDEX statistics_writer");
        work.exec("ALTER TABLE statistics DROP COLUMN writer");
        work.exec("DROP SEQUENCE reached_numbers");
        work.exec("UPDATE statistics SET reached = 700");
        work.exec("UPDATE counters SET value = 700 WHERE name = 'reached'");
        work.commit();
    }
    // Opening brings the schema up to date. The new sequence has to continue after 700: if it
    // began at 1, the second player's 10 would rank before the first one's.
    BackendService service(location_->location());
    const auto second = service.LoginWithCustomId({"second", true}).value();
    ASSERT_TRUE(service.UpdatePlayerStatistics(second.sessionTicket, {{{kKills, 10}}}).ok());
    const auto board =
        service.GetLeaderboard(second.sessionTicket, {kKills, 0, 10, {}}).value().leaderboard;
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].playerId, first);
    EXPECT_EQ(board[1].playerId, second.playerId);
    pqxx::connection admin(location_->location());
    pqxx::nontransaction work(admin);
    // Checks the stored number as well as the order, so a right order by way of row ids would not
    // be enough.
    EXPECT_GT(work.exec("SELECT MAX(reached) FROM statistics")[0][0].as<long long>(), 700);
}

// Starting a service (one store per worker) takes no table lock once the schema is current,
// so a process started under load does not hold up the requests of the others.
TEST_F(PostgresStoreTest, AStartOverACurrentSchemaWaitsForNoReader) {
    { BackendService service(location_->location()); }
    pqxx::connection reader(location_->location());
    pqxx::work reading(reader);
    // The SELECT holds a read lock on the table until its transaction ends. A start that altered
    // the table would need an exclusive lock and have to wait for it.
    reading.exec("SELECT COUNT(*) FROM statistics");
    auto start = std::async(std::launch::async,
                            [&] { return BackendService(location_->location()).PlayerCount(); });
    const bool waited = start.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
    // Ends the read before the checks, so that a start which did wait can finish and get() below
    // returns.
    reading.abort();
    EXPECT_FALSE(waited);
    EXPECT_EQ(start.get(), 0);
}

TEST_F(PostgresStoreTest, ALostConnectionFailsTheRequestAndTheNextOneReconnects) {
    // The application name holds this test's schema, so ending connections by name does not hit
    // those of other tests on the server.
    const std::string name = "waveshot_" + location_->schema();
    // WithOptions begins again from the plain server URL, so the search path is given once more
    // before the name is added.
    const std::string url = location_->WithOptions("-csearch_path%3D" + location_->schema()) +
                            "&application_name=" + name;
    BackendService service(url);
    const auto login = service.LoginWithCustomId({"device", true}).value();
    ASSERT_TRUE(service.UpdatePlayerStatistics(login.sessionTicket, {{{kKills, 4}}}).ok());
    {
        // Connects without that application name, so the query does not end its own connection.
        pqxx::connection admin(PostgresUrl());
        pqxx::nontransaction work(admin);
        work.exec_params(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = $1",
            name);
    }
    // libpqxx 6.4 leaks the result of the statement that finds the connection gone (2 KB per
    // lost connection): not this code's, so the leak checker looks away for this one call.
#if defined(WAVESHOT_LEAK_CHECKS)
    __lsan_disable();
#endif
    // The first request after the cut has to report the loss. It runs between the two leak checker
    // calls with no ASSERT in between, which could return and leave the checker off.
    const auto failed = service.Handle("titleData", login.sessionTicket, "{}");
#if defined(WAVESHOT_LEAK_CHECKS)
    __lsan_enable();
#endif
    ASSERT_FALSE(failed.ok);
    EXPECT_EQ(failed.body["error"], "ServiceUnavailable");
    // Uses the same service and the same ticket: the new connection must find both the session and
    // the total of 4 stored before the loss.
    const auto again = service.Handle(
        "leaderboard", login.sessionTicket,
        R"({"statisticName":")" + std::string(kKills) + R"(","maxResultsCount":10})");
    ASSERT_TRUE(again.ok) << again.body.dump();
    EXPECT_EQ(again.body["leaderboard"].at(0)["statValue"], 4);
}

TEST_F(PostgresStoreTest, AnUnreachableServerIsADatabaseError) {
    // libpq takes a host that begins with a slash as the directory of a local socket. This one
    // does not exist, so connecting fails at once and without a network.
    EXPECT_THROW(BackendService service("postgresql:///waveshot?host=/nonexistent-socket-dir"),
                 server::DatabaseError);
}

}  // namespace
