#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace server {

class LoginThrottle;
class RateLimiter;

// How a service instance runs. The defaults are the production choices; the in-process
// deterministic mode swaps the clock and the random source.
struct ServiceOptions {
    // Milliseconds since the epoch; default: the system clock.
    std::function<long long()> nowMillis;
    // Fills bytes for tickets and player ids; default: the OS generator (unguessable).
    std::function<void(std::uint8_t*, std::size_t)> randomBytes;

    long long sessionLifetimeSeconds = 24 * 60 * 60;
    // Valid sessions kept per player; older ones end when a newer login needs room.
    int sessionsPerPlayer = 8;
    // Requests one player may make per minute over all sessions (login is not counted).
    int requestsPerMinute = 240;
    // Logins that come over a network, per minute: from one address, and for one device.
    int loginsPerMinutePerAddress = 60;
    int loginsPerMinutePerDevice = 10;
    // Counts kept for several services of one process (one per worker over PostgreSQL), so
    // the limits above hold for the process; unset, each service counts on its own. A store
    // that shares the counts between processes (Redis) counts there instead.
    std::shared_ptr<LoginThrottle> processLogins;
    std::shared_ptr<RateLimiter> processRequests;

    // With a PostgreSQL store: the Redis address ("unix:///path" or "redis://host:port")
    // where every process keeps the boards' order, the sessions and the request allowance;
    // empty keeps them in PostgreSQL and each process's memory.
    std::string ranks;
    // Sent with AUTH when Redis asks for a password; never logged.
    std::string redisPassword;

    // The statistics the title defines; each has a board.
    std::vector<std::string> statistics = {"GlobalHeadShotLeaderboard_MaxNum",
                                           "GlobalKillLeaderboard_MaxNum"};
    // Content download links start with this; the rest is the content key.
    std::string contentUrlPrefix = "waveshot-content:///";
};

}  // namespace server
