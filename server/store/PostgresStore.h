#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pqxx/connection>

#include "server/LeaderboardIndex.h"
#include "server/store/RedisRanks.h"
#include "server/store/RedisSessions.h"
#include "server/store/ServiceStore.h"

namespace server {

// The store for several service processes: PostgreSQL through libpqxx, one connection per
// store (one per worker), every statement prepared once per connection, every write one
// transaction. Schema versions and migrations match the SQLite store's, applied under an
// advisory lock so services starting together migrate once.
//
// Boards are kept in memory per store, loaded on first use and followed by reading the
// statistics rows written by every transaction that had not finished at the last look.
// `reached` is taken under a lock of the (board, value) held to the commit, so equal values
// are numbered in commit order across processes, and writers of different values never
// wait for each other.
//
// With a Redis address the boards' order lives in Redis instead (RedisRanks), shared by every
// process: rebuilt from PostgreSQL when Redis lacks it, written after each commit, and topped
// up at most every 200 ms with the rows reached since the last look (so a write whose process
// died before telling Redis still arrives).
//
// Sessions and the request allowance then live in Redis too (RedisSessions), so any process
// answers any ticket and a player's allowance is one count for all of them; a login writes the
// account in PostgreSQL and the session in Redis before the commit, so a login that fails in
// either writes nothing a client could use.
//
// A lost connection fails the call (DatabaseError) and is opened again on the next one, so
// the service recovers from a database or Redis restart without being restarted itself.
class PostgresStore : public ServiceStore {
public:
    // `redis`: a Redis address for the boards, sessions and allowances, or empty to keep the
    // boards in memory and the sessions in PostgreSQL.
    PostgresStore(const std::string& url, const std::vector<std::string>& statistics,
                  const std::string& redis = {}, const std::string& redisPassword = {});
    ~PostgresStore() override;

    std::unique_ptr<ReadScope> Read() override;
    int SchemaVersion() override;

    LoginOutcome Login(const LoginWrite& login) override;
    std::optional<StoredSession> FindSession(const std::string& ticketHash) override;
    void EndSession(const std::string& ticketHash) override;
    std::optional<bool> AdmitRequest(std::int64_t player, long long nowMillis,
                                     int perMinute) override;
    std::optional<bool> AdmitLogin(const std::string& bound, const std::string& key,
                                   long long nowMillis, int perMinute) override;

    std::optional<StoredPlayer> PlayerById(std::int64_t id) override;
    std::optional<StoredPlayer> PlayerByPublicId(const std::string& publicId) override;
    std::optional<std::int64_t> PlayerIdOf(const std::string& publicId) override;
    std::vector<PlayerLocation> Locations(std::int64_t player, std::size_t limit) override;
    void SetDisplayName(std::int64_t player, const std::string& name) override;
    void SetAvatarUrl(std::int64_t player, const std::string& url) override;
    long long PlayerCount() override;

    std::vector<StoredRecord> PublisherData(std::int64_t player) override;
    std::optional<long long> WritePublisherData(std::int64_t player,
                                                const PublisherWrite& write) override;

    std::vector<std::pair<std::string, LeaderboardIndex::Key>> RaiseStatistics(
        std::int64_t player,
        const std::vector<std::pair<std::string, std::int64_t>>& values) override;
    std::vector<BoardPlace> BoardSlice(const std::string& statistic, std::size_t start,
                                       std::size_t count) override;
    std::optional<BoardPlace> BoardPlaceOf(const std::string& statistic,
                                           std::int64_t player) override;
    std::size_t BoardSize(const std::string& statistic) override;
    std::vector<std::optional<BoardCard>> Cards(const std::vector<std::int64_t>& players,
                                                std::size_t locationsEach) override;
    bool BoardsLoaded() override;

    std::map<std::string, std::string> TitleData(const std::vector<std::string>& keys) override;
    void SetTitleData(const std::string& key, const std::string& value) override;
    void SeedTitleData(const std::string& key, const std::string& value) override;
    void PutContent(const std::string& key, const std::vector<std::uint8_t>& bytes) override;
    bool HasContent(const std::string& key) override;
    std::optional<std::vector<std::uint8_t>> Content(const std::string& key) override;

private:
    // Runs `work` on the open connection (opening it first when needed); engine failures
    // become DatabaseError, and a broken connection is dropped for the next call to reopen.
    template <typename Work>
    auto Run(Work&& work) -> decltype(work(std::declval<pqxx::connection&>()));
    pqxx::connection& Connection();
    void Migrate(pqxx::connection& connection);
    static void Prepare(pqxx::connection& connection);
    // The board in memory, current with every commit so far.
    LeaderboardIndex& Board(pqxx::connection& connection, const std::string& statistic);
    // The board in Redis: rebuilt when missing, topped up with the rows reached since.
    RedisRanks& Ranks(pqxx::connection& connection, const std::string& statistic);

    std::string url_;
    std::vector<std::string> statistics_;
    std::unique_ptr<pqxx::connection> connection_;
    std::map<std::string, std::unique_ptr<LeaderboardIndex>> boards_;
    // The oldest transaction still running at the last look at the boards' rows (xid8 text):
    // rows it and later ones wrote are read at the next look.
    std::string horizon_ = "0";
    std::unique_ptr<RedisRanks> ranks_;
    std::unique_ptr<RedisSessions> sessions_;
    std::chrono::steady_clock::time_point lastRanksLook_{};
    // Inside a request's ReadScope, and whether the boards have looked for commits in it.
    bool scoped_ = false;
    bool polled_ = false;
    // A board's size read in the current ReadScope along with a place.
    std::optional<std::pair<std::string, std::size_t>> sizeSeen_;
};

}  // namespace server
