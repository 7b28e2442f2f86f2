/*
 * Admits a login only if both its address and its custom id are below their bounds, asking the
 * shared counter first and the local limiters when it gives no answer.
 */
#include "server/LoginThrottle.h"

namespace server {

namespace {

bool Counted(RateLimiter& local, const char* bound, const std::string& key, long long nowMillis,
             const LoginThrottle::SharedCount& shared) {
    if (shared) {
        // This tests whether there is an answer, not what it says: a shared false is returned as a
        // refusal, and only an empty optional falls through to the local count.
        if (const auto admitted = shared(bound, key, nowMillis, local.perMinute())) {
            return *admitted;
        }
    }
    return local.Admit(key, nowMillis);
}

}  // namespace

std::optional<ServiceError> LoginThrottle::Admit(const std::string& address,
                                                 const std::string& customId, long long nowMillis,
                                                 const SharedCount& shared) {
    if (address.empty()) {
        return std::nullopt;
    }
    // The address goes first, so a login refused here uses up none of the custom id's allowance.
    if (!Counted(byAddress_, "address", address, nowMillis, shared)) {
        return ServiceError{ErrorCode::TooManyRequests,
                            "more than " + std::to_string(byAddress_.perMinute()) +
                                " logins in a minute from this address; wait and retry"};
    }
    if (!Counted(byDevice_, "device", customId, nowMillis, shared)) {
        return ServiceError{ErrorCode::TooManyRequests,
                            "more than " + std::to_string(byDevice_.perMinute()) +
                                " logins in a minute for this device; wait and retry"};
    }
    return std::nullopt;
}

}  // namespace server
