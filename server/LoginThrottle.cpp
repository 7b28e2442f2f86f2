#include "server/LoginThrottle.h"

namespace server {

std::optional<ServiceError> LoginThrottle::Admit(const std::string& address,
                                                 const std::string& customId, long long nowMillis) {
    if (address.empty()) {
        return std::nullopt;
    }
    if (!byAddress_.Admit(address, nowMillis)) {
        return ServiceError{ErrorCode::TooManyRequests,
                            "more than " + std::to_string(byAddress_.perMinute()) +
                                " logins in a minute from this address; wait and retry"};
    }
    if (!byDevice_.Admit(customId, nowMillis)) {
        return ServiceError{ErrorCode::TooManyRequests,
                            "more than " + std::to_string(byDevice_.perMinute()) +
                                " logins in a minute for this device; wait and retry"};
    }
    return std::nullopt;
}

}  // namespace server
