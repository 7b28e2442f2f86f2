#pragma once

#include <functional>
#include <optional>
#include <string>

#include "server/RateLimiter.h"
#include "server/ServiceError.h"

namespace server {

// Bounds logins that come over a network: per connection address and per device (custom id),
// each in one-minute windows, so one client can neither mint accounts in bulk nor gather fresh
// sessions to multiply its request allowance. Logins without an address (the game's own
// in-process service) are not counted. Thread-safe.
class LoginThrottle {
public:
    // Counts one login against `bound` ("address" or "device") for `key` where every service
    // process sees it: whether it is admitted, or none when nothing shares the count (this
    // process then counts it itself).
    using SharedCount = std::function<std::optional<bool>(
        const std::string& bound, const std::string& key, long long nowMillis, int perMinute)>;

    LoginThrottle(int perAddressPerMinute, int perDevicePerMinute)
        : byAddress_(perAddressPerMinute), byDevice_(perDevicePerMinute) {}

    // Counts a login attempt; the refusal (TooManyRequests) when either bound is reached.
    std::optional<ServiceError> Admit(const std::string& address, const std::string& customId,
                                      long long nowMillis, const SharedCount& shared = {});

private:
    RateLimiter byAddress_;
    RateLimiter byDevice_;
};

}  // namespace server
