/*
 * Counts events per key under one lock, restarting a key's window when it is stale and refusing
 * without counting once the limit is reached.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace server {

bool RateLimiter::Admit(const std::string& key, long long nowMillis) {
    if (perMinute_ <= 0) {
        return true;
    }
    const auto stale = [nowMillis](const Window& window) {
        // A clock that went back starts a new window too.
        return nowMillis - window.start >= kWindowMillis || nowMillis < window.start;
    };
    std::lock_guard lock(mutex_);
    if (windows_.size() >= pruneAt_) {
        std::erase_if(windows_, [&stale](const auto& entry) { return stale(entry.second); });
        // With 5000 windows left, the next sweep waits for 10000; with 100 left, it waits for
        // 4096.
        pruneAt_ = std::max<std::size_t>(4096, windows_.size() * 2);
    }
    Window& window = windows_[key];
    if (window.count == 0 || stale(window)) {
        window = Window{nowMillis, 0};
    }
    if (window.count >= perMinute_) {
        return false;
    }
    ++window.count;
    return true;
}

}  // namespace server
