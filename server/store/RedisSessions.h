#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/store/RedisConnection.h"
#include "server/store/StoreRecords.h"

namespace server {

// Sessions and the per-player request allowance in Redis, shared by every service process, so
// a ticket issued by one works on all and a player's allowance is counted once however many
// processes serve them. PostgreSQL keeps the accounts; losing Redis loses only sessions
// (players log in again) and the current minute's counts.
//
// Keys are built from the ticket's digest and the player's row id only:
//   <prefix>session:<digest hex>      "<player> <expires>", expiring with the session
//   <prefix>player:<id>:sessions      sorted set of the player's digests, scored by login
//   <prefix>player:<id>:requests      the allowance's window: its start and its count
//   <prefix>logins:<bound>:<digest>   a login bound's window, keyed by the digest of the
//                                     address or device id (never kept in the clear)
// Each change is one Lua script, so logins of one player on several processes cannot
// interleave their trims.
class RedisSessions {
public:
    // `space` names the database the sessions belong to, as for RedisRanks.
    RedisSessions(std::string url, std::string space, std::string password = {});

    // Starts a session under `digestHex` and ends the player's oldest ones (by `login`, the
    // store's login number) beyond `kept`, the new one never among them; sessions past
    // `now` leave first. False, and nothing written, when the digest is taken.
    bool Start(const std::string& digestHex, std::int64_t player, long long now, long long expires,
               std::int64_t login, int kept);
    std::optional<StoredSession> Find(const std::string& digestHex);
    void End(const std::string& digestHex);
    // Counts one request of `player` in its one-minute window (opened by its first request);
    // false, not counted, once `perMinute` were admitted in it.
    bool Admit(std::int64_t player, long long nowMillis, int perMinute);
    // The same count for network logins: `bound` names the bound ("address", "device"),
    // `key` the address or device id it counts.
    bool AdmitLogin(const std::string& bound, const std::string& key, long long nowMillis,
                    int perMinute);

private:
    std::string SessionKey(const std::string& digestHex) const;
    std::string PlayerKey(std::int64_t player) const;
    bool AdmitWindow(const std::string& key, long long nowMillis, int perMinute);

    RedisConnection redis_;
    std::string prefix_;
};

}  // namespace server
