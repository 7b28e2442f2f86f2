#pragma once

#include <optional>
#include <string>

#include "server/records/JsonOptional.h"

namespace server {

// Where a player was seen logging in; the country is a two-letter code when known.
struct PlayerLocation {
    std::optional<std::string> countryCode;
    // Milliseconds since the epoch on the service clock.
    long long lastLogin = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(PlayerLocation, countryCode, lastLogin)

}  // namespace server
