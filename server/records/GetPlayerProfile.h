#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/records/JsonOptional.h"
#include "server/records/PlayerLocation.h"

namespace server {

// Any player's public profile (the caller's when `playerId` is empty).
struct GetPlayerProfileRequest {
    std::string playerId;
    bool showDisplayName = true;
    bool showLocations = false;
    bool showAvatarUrl = false;
    bool showCreated = false;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GetPlayerProfileRequest, playerId, showDisplayName,
                                                showLocations, showAvatarUrl, showCreated)

struct PlayerProfile {
    std::string playerId;
    std::optional<std::string> displayName;
    std::optional<std::string> avatarUrl;
    // Milliseconds since the epoch; present when asked for.
    std::optional<long long> created;
    // Most recent first.
    std::vector<PlayerLocation> locations;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(PlayerProfile, playerId, displayName, avatarUrl,
                                                created, locations)

struct GetPlayerProfileResult {
    PlayerProfile playerProfile;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GetPlayerProfileResult, playerProfile)

}  // namespace server
