/*
 * Keeps each board in Redis as a sorted set of members plus a hash from player id to member, and
 * reads places back from them. Member() and Score() encode a key and KeyFrom() decodes it, so the
 * three must change together. Rebuild() fills side keys, then swaps them in along with a built
 * marker, which Built() reads and Forget() deletes. Slice(), Find() and Size() do not look at that
 * marker, so a board with no keys simply reads as empty.
 */
#include "server/store/RedisRanks.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include <hiredis/hiredis.h>

#include "server/DatabaseError.h"

namespace server {

namespace {

// Members written per command while rebuilding: large enough for few round trips, small enough
// that Redis never blocks other clients for long.
constexpr std::size_t kRebuildBatch = 2000;

// Applies one place: only a higher value replaces the stored one. A player's total only
// grows and each value is reached once, so a late or repeated application (several processes
// tell the same write, a follower reads it again) never goes back. Scores are minus the value.
constexpr const char* kApplyScript = R"lua(
local old = redis.call('HGET', KEYS[2], ARGV[3])
if old then
  local score = redis.call('ZSCORE', KEYS[1], old)
  if score and tonumber(score) <= tonumber(ARGV[1]) then
    return 0
  end
  redis.call('ZREM', KEYS[1], old)
end
redis.call('ZADD', KEYS[1], ARGV[1], ARGV[2])
redis.call('HSET', KEYS[2], ARGV[3], ARGV[2])
return 1
)lua";

// A player's place and the board's size in one round trip.
constexpr const char* kPlaceScript = R"lua(
local size = redis.call('ZCARD', KEYS[1])
local member = redis.call('HGET', KEYS[2], ARGV[1])
if not member then
  return {size}
end
local rank = redis.call('ZRANK', KEYS[1], member)
local score = redis.call('ZSCORE', KEYS[1], member)
if not rank then
  return {size}
end
return {size, rank, score, member}
)lua";

using Reply = RedisConnection::Reply;

std::string Member(const LeaderboardIndex::Key& key) {
    // Room for 32 hex digits and the terminator. Equal scores sort by the bytes of the member, so
    // the zero padding matters: 9 ends in "09" and 16 in "10", while unpadded "10" would sort
    // before "9".
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(key.reached),
                  static_cast<unsigned long long>(key.player));
    return text;
}

std::string Score(const LeaderboardIndex::Key& key) {
    // Sorted sets run from the lowest score up, so values 500 and 300 become -500 and -300 and the
    // 500 comes first.
    return std::to_string(-key.value);
}

std::int64_t ParseHex(const char* text, std::size_t size) {
    unsigned long long value = 0;
    // Parsed as unsigned because Member() prints the raw 64 bits: sixteen f digits come back as
    // -1. The end check refuses text that is hex only in part.
    const auto [end, error] = std::from_chars(text, text + size, value, 16);
    if (error != std::errc() || end != text + size) {
        throw DatabaseError("a board member in Redis is not the service's");
    }
    return static_cast<std::int64_t>(value);
}

LeaderboardIndex::Key KeyFrom(const std::string& member, const std::string& score) {
    // The two ParseHex calls below read 16 characters each, at offsets 0 and 16, so the length
    // must be settled first.
    if (member.size() != 32) {
        throw DatabaseError("a board member in Redis is not the service's");
    }
    long long negated = 0;
    // The score must be a whole number to its last character: "-500" gives the value 500, and
    // "-1.5" is refused.
    const auto [end, error] = std::from_chars(score.data(), score.data() + score.size(), negated);
    if (error != std::errc() || end != score.data() + score.size()) {
        throw DatabaseError("a board score in Redis is not the service's");
    }
    return {-negated, ParseHex(member.data(), 16), ParseHex(member.data() + 16, 16)};
}

std::string Text(const redisReply* reply) {
    return RedisConnection::Text(reply);
}

}  // namespace

RedisRanks::RedisRanks(std::string url, std::string space, std::string password)
    : redis_(std::move(url), std::move(password)), space_(std::move(space)) {
    // A wrong address or password is found at start, not at the first board request.
    redis_.Command({"PING"});
}

std::string RedisRanks::BoardKey(const std::string& statistic) const {
    return "waveshot:" + space_ + ":board:" + statistic;
}

std::string RedisRanks::MembersKey(const std::string& statistic) const {
    // For space "a" and statistic "wins" the board key ends in "a:board:wins" and this one in
    // "a:board:wins:members". The marker and the lock extend the board key in the same way.
    return BoardKey(statistic) + ":members";
}

std::string RedisRanks::BuiltKey(const std::string& statistic) const {
    return BoardKey(statistic) + ":built";
}

std::string RedisRanks::LockKey(const std::string& statistic) const {
    return BoardKey(statistic) + ":rebuilding";
}

std::optional<std::int64_t> RedisRanks::Built(const std::string& statistic) {
    Reply reply = redis_.Command({"GET", BuiltKey(statistic)});
    // A missing key answers nil, not a string, which keeps "never built" apart from a board built
    // at 0.
    if (reply->type != REDIS_REPLY_STRING) {
        return std::nullopt;
    }
    const std::string text = Text(reply.get());
    long long reached = 0;
    std::from_chars(text.data(), text.data() + text.size(), reached);
    return reached;
}

bool RedisRanks::Rebuild(const std::string& statistic, std::int64_t reached,
                         const std::function<void(const std::function<void(const Key&)>&)>& rows) {
    // The lock expires on its own, so a rebuilder that died does not block the board forever.
    Reply locked = redis_.Command({"SET", LockKey(statistic), "1", "NX", "PX", "60000"});
    // SET with NX answers a status when it took the lock and nil when the key already exists.
    if (locked->type != REDIS_REPLY_STATUS) {
        return false;
    }
    const std::string board = BoardKey(statistic) + ":next";
    const std::string members = MembersKey(statistic) + ":next";
    // Clears what a rebuild that stopped midway left in the side keys; its rows would otherwise
    // mix with the new ones.
    redis_.Pipeline({{"DEL", board, members}});
    std::vector<std::string> add{"ZADD", board};
    std::vector<std::string> map{"HSET", members};
    auto flush = [&] {
        // The first two elements are the command and its key, so a size of 2 means no rows are
        // waiting. Redis refuses ZADD and HSET without pairs, which the last flush would send for
        // an empty board or an exact multiple of the batch.
        if (add.size() > 2) {
            redis_.Pipeline({add, map});
            add.resize(2);
            map.resize(2);
        }
    };
    rows([&](const Key& key) {
        std::string member = Member(key);
        add.push_back(Score(key));
        add.push_back(member);
        map.push_back(std::to_string(key.player));
        map.push_back(std::move(member));
        // Each key adds two elements to either command: after 2000 keys add holds 4002, and (4002
        // - 2) / 2 reaches the batch size.
        if ((add.size() - 2) / 2 >= kRebuildBatch) {
            flush();
        }
    });
    flush();
    // An empty board has no sets to rename; an empty set is what a missing one reads as.
    Reply exists = redis_.Command({"EXISTS", board});
    std::vector<std::vector<std::string>> swap;
    // Between MULTI and EXEC no other client's command runs, so a reader cannot meet the new
    // sorted set with the old hash, or the marker before its board. RENAME replaces the old key in
    // the same step.
    swap.push_back({"MULTI"});
    if (exists->integer == 1) {
        swap.push_back({"RENAME", board, BoardKey(statistic)});
        swap.push_back({"RENAME", members, MembersKey(statistic)});
    } else {
        swap.push_back({"DEL", BoardKey(statistic), MembersKey(statistic)});
    }
    swap.push_back({"SET", BuiltKey(statistic), std::to_string(reached)});
    swap.push_back({"DEL", LockKey(statistic)});
    swap.push_back({"EXEC"});
    redis_.Pipeline(swap);
    return true;
}

void RedisRanks::Forget(const std::string& statistic) {
    // Only the marker goes; the sorted set and the hash stay and still answer reads until a
    // rebuild replaces them.
    Reply reply = redis_.Command({"DEL", BuiltKey(statistic)});
}

void RedisRanks::Apply(const std::string& statistic, const std::vector<Key>& keys) {
    if (keys.empty()) {
        return;
    }
    std::vector<std::vector<std::string>> commands;
    for (const auto& key : keys) {
        // "2" tells Redis that two keys follow; the score, member and player id then become
        // ARGV[1] to ARGV[3], the order the script expects. Each script runs whole, but other
        // clients may run between two of them.
        commands.push_back({"EVAL", kApplyScript, "2", BoardKey(statistic), MembersKey(statistic),
                            Score(key), Member(key), std::to_string(key.player)});
    }
    redis_.Pipeline(commands);
}

std::vector<BoardPlace> RedisRanks::Slice(const std::string& statistic, std::size_t start,
                                          std::size_t count) {
    std::vector<BoardPlace> places;
    // With start 0 and count 0, the end computed below would wrap round to the largest index and
    // ask for the whole board.
    if (count == 0) {
        return places;
    }
    // Both ends of ZRANGE are inclusive: start 10 and count 5 ask for 10 to 14.
    Reply reply = redis_.Command({"ZRANGE", BoardKey(statistic), std::to_string(start),
                                  std::to_string(start + count - 1), "WITHSCORES"});
    // The reply is flat, member then score, so i moves by two. With start 10, the pair at i = 4 is
    // place 12.
    for (std::size_t i = 0; i + 1 < reply->elements; i += 2) {
        places.push_back(
            {start + i / 2, KeyFrom(Text(reply->element[i]), Text(reply->element[i + 1]))});
    }
    return places;
}

std::optional<BoardPlace> RedisRanks::Find(const std::string& statistic, std::int64_t player,
                                           std::size_t* size) {
    Reply reply = redis_.Command({"EVAL", kPlaceScript, "2", BoardKey(statistic),
                                  MembersKey(statistic), std::to_string(player)});
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements < 1) {
        throw DatabaseError("Redis answered a board place in an unknown form");
    }
    if (size != nullptr) {
        *size = static_cast<std::size_t>(reply->element[0]->integer);
    }
    // The script answers the size alone when the player has no place; `size` has been filled by
    // then.
    if (reply->elements < 4) {
        return std::nullopt;
    }
    // ZRANK counts from 0, as Slice() does. The script returns size, rank, score, member, so the
    // member is element 3 and the score element 2.
    return BoardPlace{static_cast<std::size_t>(reply->element[1]->integer),
                      KeyFrom(Text(reply->element[3]), Text(reply->element[2]))};
}

std::size_t RedisRanks::Size(const std::string& statistic) {
    Reply reply = redis_.Command({"ZCARD", BoardKey(statistic)});
    // ZCARD answers 0 for a key that does not exist.
    return static_cast<std::size_t>(reply->integer);
}

std::size_t RedisRanks::UsedMemory() {
    Reply reply = redis_.Command({"INFO", "memory"});
    const std::string text = Text(reply.get());
    // The colon keeps longer names such as used_memory_peak from matching. The 12 below is the
    // length of this label, and atoll stops at the end of the number.
    const auto at = text.find("used_memory:");
    if (at == std::string::npos) {
        return 0;
    }
    return static_cast<std::size_t>(std::atoll(text.c_str() + at + 12));
}

}  // namespace server
