#include "server/store/RedisSessions.h"

#include <algorithm>
#include <charconv>

#include <hiredis/hiredis.h>
#include <openssl/evp.h>

#include "server/DatabaseError.h"
#include "server/RateLimiter.h"

namespace server {

namespace {

// KEYS: the new session, the player's sessions. ARGV: digest, player, expires, lifetime in
// ms, login number, sessions kept, the session key prefix, now. Sessions already past `now`
// (by the service's clock, which set their expiry) or gone from Redis leave the list first,
// as expired rows do in PostgreSQL, then the oldest logins beyond the limit.
constexpr const char* kStartScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 1 then
  return 0
end
local now = tonumber(ARGV[8])
for _, member in ipairs(redis.call('ZRANGE', KEYS[2], 0, -1)) do
  local value = redis.call('GET', ARGV[7] .. member)
  if not value or tonumber(string.match(value, ' (%-?%d+)$')) <= now then
    redis.call('ZREM', KEYS[2], member)
    redis.call('DEL', ARGV[7] .. member)
  end
end
redis.call('SET', KEYS[1], ARGV[2] .. ' ' .. ARGV[3], 'PX', ARGV[4])
redis.call('ZADD', KEYS[2], ARGV[5], ARGV[1])
local excess = redis.call('ZCARD', KEYS[2]) - tonumber(ARGV[6])
if excess > 0 then
  for _, member in ipairs(redis.call('ZRANGE', KEYS[2], 0, excess)) do
    if excess > 0 and member ~= ARGV[1] then
      redis.call('ZREM', KEYS[2], member)
      redis.call('DEL', ARGV[7] .. member)
      excess = excess - 1
    end
  end
end
if redis.call('PTTL', KEYS[2]) < tonumber(ARGV[4]) then
  redis.call('PEXPIRE', KEYS[2], ARGV[4])
end
return 1
)lua";

// KEYS: the player's window. ARGV: now, the limit, the window's length. The same rule as
// RateLimiter: a window opens at its first request, a clock that went back opens a new one.
constexpr const char* kAdmitScript = R"lua(
local window = redis.call('HMGET', KEYS[1], 's', 'n')
local now = tonumber(ARGV[1])
local start = tonumber(window[1])
if not start or now - start >= tonumber(ARGV[3]) or now < start then
  redis.call('HSET', KEYS[1], 's', ARGV[1], 'n', 1)
  redis.call('PEXPIRE', KEYS[1], ARGV[3])
  return 1
end
if tonumber(window[2]) >= tonumber(ARGV[2]) then
  return 0
end
redis.call('HINCRBY', KEYS[1], 'n', 1)
return 1
)lua";

long long Number(const char* begin, const char* end) {
    long long value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end) {
        throw DatabaseError("a session in Redis is not the service's");
    }
    return value;
}

// A device id is what logs a player in: Redis keeps only its digest.
std::string DigestHex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw DatabaseError("cannot digest a login key");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

}  // namespace

RedisSessions::RedisSessions(std::string url, std::string space, std::string password)
    : redis_(std::move(url), std::move(password)), prefix_("waveshot:" + space + ":") {
    redis_.Command({"PING"});
}

std::string RedisSessions::SessionKey(const std::string& digestHex) const {
    return prefix_ + "session:" + digestHex;
}

std::string RedisSessions::PlayerKey(std::int64_t player) const {
    return prefix_ + "player:" + std::to_string(player);
}

bool RedisSessions::Start(const std::string& digestHex, std::int64_t player, long long now,
                          long long expires, std::int64_t login, int kept) {
    // Redis expires the key by its own clock: the lifetime is what is left of it now.
    const long long lifetime = std::max(1LL, expires - now);
    const auto reply = redis_.Command(
        {"EVAL", kStartScript, "2", SessionKey(digestHex), PlayerKey(player) + ":sessions",
         digestHex, std::to_string(player), std::to_string(expires), std::to_string(lifetime),
         std::to_string(login), std::to_string(std::max(kept, 1)),
         prefix_ + "session:", std::to_string(now)});
    return reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
}

std::optional<StoredSession> RedisSessions::Find(const std::string& digestHex) {
    const auto reply = redis_.Command({"GET", SessionKey(digestHex)});
    if (reply->type != REDIS_REPLY_STRING) {
        return std::nullopt;
    }
    const std::string value = RedisConnection::Text(reply.get());
    const auto space = value.find(' ');
    if (space == std::string::npos) {
        throw DatabaseError("a session in Redis is not the service's");
    }
    return StoredSession{Number(value.data(), value.data() + space),
                         Number(value.data() + space + 1, value.data() + value.size())};
}

void RedisSessions::End(const std::string& digestHex) {
    // The player's list keeps the digest until their next login finds it gone.
    redis_.Command({"DEL", SessionKey(digestHex)});
}

bool RedisSessions::Admit(std::int64_t player, long long nowMillis, int perMinute) {
    return AdmitWindow(PlayerKey(player) + ":requests", nowMillis, perMinute);
}

bool RedisSessions::AdmitLogin(const std::string& bound, const std::string& key,
                               long long nowMillis, int perMinute) {
    return AdmitWindow(prefix_ + "logins:" + bound + ":" + DigestHex(key), nowMillis, perMinute);
}

bool RedisSessions::AdmitWindow(const std::string& key, long long nowMillis, int perMinute) {
    if (perMinute <= 0) {
        return true;
    }
    const auto reply =
        redis_.Command({"EVAL", kAdmitScript, "1", key, std::to_string(nowMillis),
                        std::to_string(perMinute), std::to_string(RateLimiter::kWindowMillis)});
    return reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
}

}  // namespace server
