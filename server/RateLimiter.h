#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// Counts events per key in fixed one-minute windows and refuses those beyond a limit. Windows
// of keys gone quiet are dropped once the table has doubled, so it stays bounded by the keys
// active within a minute at an amortised constant cost. Thread-safe: the services of one
// process (one per worker) count in one limiter.
class RateLimiter {
public:
    static constexpr long long kWindowMillis = 60'000;

    explicit RateLimiter(int perMinute) : perMinute_(perMinute) {}

    // Counts one event of `key` at `nowMillis`; false (and not counted) when the key has had
    // its limit in the current window. A limit of 0 or less admits everything.
    bool Admit(const std::string& key, long long nowMillis);
    int perMinute() const { return perMinute_; }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return windows_.size();
    }

private:
    struct Window {
        long long start = 0;
        int count = 0;
    };

    int perMinute_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
    std::size_t pruneAt_ = 4096;
};

}  // namespace server
