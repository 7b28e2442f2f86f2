/*
 * Checks that a board cache over the SQLite statistics table gives the same order, slices and
 * places as a plain ORDER BY query. The tests fill a database file, take that query's rows as the
 * reference and compare them with a cache still loading, a cache whose file is written through
 * another connection, and two whole services over one file. The database has to be a real file,
 * because the other connections reach it by its path. A test that wants commits to be followed
 * waits for the load first.
 */
#include "server/BoardCache.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include "server/BackendService.h"

namespace board_cache_test {

namespace {

namespace fs = std::filesystem;
using server::BoardCache;
using Key = server::BoardCache::Key;

constexpr const char* kKills = "GlobalKillLeaderboard_MaxNum";

// Gives a test its own directory, named after the process and the test, so runs side by side do
// not open each other's database.
class BoardCacheTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("waveshot-boards-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by a stopped run with the same process id would still hold players, and
        // the fixed ids of Seed would then collide.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path() const { return (dir_ / "service.db").string(); }

    // Players 1..n with values drawn from a small range, so many tie.
    static void Seed(server::Database& db, int players) {
        // The fixed seed makes mt19937 draw the same values in each run, so a failing place can be
        // looked at again.
        std::mt19937 random(7);
        // One transaction around the loop; otherwise each of the two inserts per player would be a
        // commit of its own.
        server::Transaction transaction(db);
        server::Statement player(
            db, "INSERT INTO players (id, public_id, custom_id, created) VALUES (?, ?, ?, 0)");
        server::Statement stat(
            db, "INSERT INTO statistics (name, player, value, reached) VALUES (?, ?, ?, ?)");
        for (int i = 1; i <= players; ++i) {
            player.Bind(1, std::int64_t{i})
                .Bind(2, "p" + std::to_string(i))
                .Bind(3, "d" + std::to_string(i))
                .Run();
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // the next player needs this.
            player.Reset();
            // Values run from 0 to 49, so 2000 players put about 40 on each value. The reached
            // number is the player's own number, so within a tie the lower id stands first.
            stat.Bind(1, std::string(kKills))
                .Bind(2, std::int64_t{i})
                .Bind(3, std::int64_t{static_cast<int>(random() % 50)})
                .Bind(4, std::int64_t{i})
                .Run();
            stat.Reset();
        }
        transaction.Commit();
    }

    // The board as SQL orders it, the definition every answer must match.
    static std::vector<Key> Expected(server::Database& db) {
        server::Statement all(db,
                              "SELECT value, reached, player FROM statistics WHERE name = ? "
                              "ORDER BY value DESC, reached ASC, player ASC");
        all.Bind(1, std::string(kKills));
        std::vector<Key> keys;
        while (all.Step()) {
            keys.push_back({all.Int(0), all.Int(1), all.Int(2)});
        }
        return keys;
    }

    // Needs more than 123 expected rows: position 123 is looked up, and size() - 5 would wrap
    // around on fewer than five.
    static void ExpectMatches(BoardCache& cache, const std::vector<Key>& expected) {
        ASSERT_EQ(cache.Size(kKills), expected.size());
        // The last start checks a slice cut short by the end of the board: with 2000 rows it asks
        // for 10 from 1995 and must get 5.
        for (std::size_t start : {std::size_t{0}, std::size_t{37}, expected.size() - 5}) {
            const auto slice = cache.Slice(kKills, start, 10);
            ASSERT_EQ(slice.size(), std::min<std::size_t>(10, expected.size() - start));
            for (std::size_t i = 0; i < slice.size(); ++i) {
                EXPECT_EQ(slice[i].first, start + i);
                EXPECT_EQ(slice[i].second, expected[start + i]) << start + i;
            }
        }
        // The way back: a player's id must lead to the same key and to the zero-based position it
        // has in the reference.
        for (std::size_t position : {std::size_t{0}, std::size_t{123}, expected.size() - 1}) {
            const auto place = cache.Find(kKills, expected[position].player);
            ASSERT_TRUE(place);
            EXPECT_EQ(place->first, expected[position]);
            EXPECT_EQ(place->second, position);
        }
        EXPECT_FALSE(cache.Find(kKills, 1'000'000));
    }

    // Polls 500 times at 10 ms, so gives up after about five seconds. The ASSERT leaves this
    // helper alone; the calling test carries on after a failure.
    static void WaitLoaded(BoardCache& cache) {
        for (int i = 0; i < 500 && !cache.Loaded(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(cache.Loaded());
    }

    fs::path dir_;
};

TEST_F(BoardCacheTest, WhileTheStartLoadRunsAnswersComeFromSqlAndMatchTheLoadedBoard) {
    server::Database db(Path());
    Seed(db, 2000);
    const auto expected = Expected(db);
    // Another process holds the write lock, so the loader's connection waits to open.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock now and not at the first write, so it is held before the
    // cache starts to load. Reads still get through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    BoardCache cache(db, {kKills});
    EXPECT_FALSE(cache.Loaded());
    ExpectMatches(cache, expected);
    // Nothing was written under the lock, so the loaded board has to match the same reference as
    // the answers before it.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    WaitLoaded(cache);
    ExpectMatches(cache, expected);
}

TEST_F(BoardCacheTest, AnotherWritersCommitsAreFollowedWithTiesInTheOrderReached) {
    server::Database db(Path());
    Seed(db, 500);
    BoardCache cache(db, {kKills});
    // Without this wait the load itself could pick up the other writer's rows, and the test would
    // no longer show that commits are followed.
    WaitLoaded(cache);
    {
        // Another process: raises existing players (one to a tie with the leader) and adds one.
        server::Database other(Path());
        server::BoardCache writer(other, {kKills});
        server::Transaction transaction(other);
        // Taken inside the transaction; the loop below counts on from it by itself, one number per
        // row.
        std::int64_t reached = writer.NextReached();
        const auto top = Expected(other).front();
        // An upsert: players 17 and 3 have a row that is overwritten, while player 501 gets a new
        // one.
        server::Statement write(other,
                                "INSERT INTO statistics (name, player, value, reached) "
                                "VALUES (?, ?, ?, ?) ON CONFLICT (name, player) DO UPDATE SET "
                                "value = excluded.value, reached = excluded.reached");
        server::Statement player(
            other, "INSERT INTO players (id, public_id, custom_id, created) VALUES (?, ?, ?, 0)");
        player.Bind(1, std::int64_t{501}).Bind(2, std::string("p501")).Bind(3, "d501").Run();
        // Seeded values end at 49, so 1000 puts player 3 first, and 17 ties with the former leader
        // at a later reached number.
        for (const auto& [id, value] : std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {17, top.value}, {501, 49}, {3, 1000}}) {
            write.Bind(1, std::string(kKills)).Bind(2, id).Bind(3, value).Bind(4, reached++).Run();
            write.Reset();
        }
        transaction.Commit();
    }
    const auto expected = Expected(db);
    ASSERT_EQ(expected.size(), 501u);
    ExpectMatches(cache, expected);
    EXPECT_EQ(cache.Find(kKills, 3)->second, 0u);
    // The leader reached the value first, so the player who tied it later stands behind.
    EXPECT_LT(cache.Find(kKills, expected[1].player)->second, cache.Find(kKills, 17)->second);
}

TEST_F(BoardCacheTest, TwoServicesOverOneFileAgreeOnEveryPlace) {
    server::ServiceOptions options;
    // Far above the 200 updates and the board reads, so the request allowance cannot refuse one of
    // them.
    options.requestsPerMinute = 100'000;
    server::BackendService a(Path(), options);
    server::BackendService b(Path(), options);
    std::vector<std::pair<server::BackendService*, std::string>> tickets;
    for (int i = 0; i < 40; ++i) {
        // Even devices log in through a and odd ones through b, so tickets[0] belongs to a and
        // tickets[1] to b, as the reads below assume.
        auto& service = i % 2 == 0 ? a : b;
        tickets.emplace_back(
            &service,
            service.LoginWithCustomId({"device-" + std::to_string(i), true}).value().sessionTicket);
    }
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        auto& [service, ticket] = tickets[random() % tickets.size()];
        const int value = static_cast<int>(random() % 30);
        ASSERT_TRUE(service->UpdatePlayerStatistics(ticket, {{{kKills, value}}}).ok());
        if (round % 50 == 0) {
            // Each side reads between writes, so both follow the other as it goes.
            ASSERT_TRUE(a.GetLeaderboard(tickets[0].second, {kKills, 0, 100, {}}).ok());
            ASSERT_TRUE(b.GetLeaderboard(tickets[1].second, {kKills, 0, 100, {}}).ok());
        }
    }
    const auto seenByA = a.GetLeaderboard(tickets[0].second, {kKills, 0, 100, {}}).value();
    const auto seenByB = b.GetLeaderboard(tickets[1].second, {kKills, 0, 100, {}}).value();
    ASSERT_EQ(seenByA.leaderboard.size(), seenByB.leaderboard.size());
    server::Database check(Path());
    // Read through a third connection, so the reference depends on neither service's cache.
    // Players who were never drawn have no row, hence no fixed count of 40.
    const auto expected = Expected(check);
    ASSERT_EQ(seenByA.leaderboard.size(), expected.size());
    server::Statement idOf(check, "SELECT public_id FROM players WHERE id = ?");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The answers carry public ids and the reference row ids, so each is translated. The text
        // is read before Reset, which ends the row.
        idOf.Bind(1, expected[i].player).Step();
        EXPECT_EQ(seenByA.leaderboard[i].playerId, idOf.Text(0)) << i;
        EXPECT_EQ(seenByB.leaderboard[i].playerId, idOf.Text(0)) << i;
        EXPECT_EQ(seenByA.leaderboard[i].statValue, expected[i].value) << i;
        idOf.Reset();
    }
}

}  // namespace

}  // namespace board_cache_test
