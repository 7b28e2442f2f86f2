#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/LeaderboardIndex.h"
#include "server/store/RedisConnection.h"
#include "server/store/StoreRecords.h"

namespace server {

// The boards' order in Redis sorted sets, shared by every service process, so a process keeps
// no board in memory and answers the same ranks as the others. PostgreSQL stays the truth: a
// board missing from Redis (a new Redis, a restart without persistence, an operator's
// Rebuild) is rebuilt from it, and writes are applied after their commit.
//
// One sorted set per board. The score is minus the value, so the highest value comes first;
// equal scores order by member, and the member is the reached counter then the player's row
// id, both as fixed-width hex, so ties go to who reached the value first and then to the
// lower row id: exactly the order of LeaderboardIndex. A hash maps each player to their
// member; a place is replaced only by a higher value, so late or repeated applications from
// several processes never go back.
//
// Failures (Redis unreachable, an error reply) throw DatabaseError; the next call connects
// again.
class RedisRanks {
public:
    using Key = LeaderboardIndex::Key;

    // "unix:///path/to/redis.sock" or "redis://host:port" (RedisConnection); `space` names
    // the database the boards belong to, so several databases can share one Redis.
    RedisRanks(std::string url, std::string space, std::string password = {});

    // Whether the board is in Redis, and the newest `reached` its last rebuild took in.
    std::optional<std::int64_t> Built(const std::string& statistic);
    // Replaces the board with what `rows` produces (it calls its argument once per key), as
    // of a snapshot whose newest reached is `reached`. Only one process rebuilds a board at a
    // time; false when another one is at it.
    bool Rebuild(const std::string& statistic, std::int64_t reached,
                 const std::function<void(const std::function<void(const Key&)>&)>& rows);
    // Drops the board, so the next use rebuilds it (the operator's rebuild on demand).
    void Forget(const std::string& statistic);
    // Sets the player's place when `key` holds a higher value than the one stored.
    void Apply(const std::string& statistic, const std::vector<Key>& keys);

    std::vector<BoardPlace> Slice(const std::string& statistic, std::size_t start,
                                  std::size_t count);
    // The player's place; `size`, when given, receives the board's size from the same look.
    std::optional<BoardPlace> Find(const std::string& statistic, std::int64_t player,
                                   std::size_t* size = nullptr);
    std::size_t Size(const std::string& statistic);
    // Bytes Redis uses in all (INFO memory's used_memory).
    std::size_t UsedMemory();

private:
    std::string BoardKey(const std::string& statistic) const;
    std::string MembersKey(const std::string& statistic) const;
    std::string BuiltKey(const std::string& statistic) const;
    std::string LockKey(const std::string& statistic) const;

    RedisConnection redis_;
    std::string space_;
};

}  // namespace server
