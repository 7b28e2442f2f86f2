#pragma once

#include <string>

#include "server/records/JsonOptional.h"

namespace server {

// Anonymous login by a device-chosen identifier; the only request without a session ticket.
struct LoginWithCustomIdRequest {
    std::string customId;
    // Create the account when none exists for the id.
    bool createAccount = true;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LoginWithCustomIdRequest, customId, createAccount)

struct LoginWithCustomIdResult {
    std::string playerId;
    // Carried by every later request of this session.
    std::string sessionTicket;
    bool newlyCreated = false;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LoginWithCustomIdResult, playerId, sessionTicket,
                                                newlyCreated)

}  // namespace server
