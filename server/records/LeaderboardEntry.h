#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/records/JsonOptional.h"
#include "server/records/PlayerLocation.h"

namespace server {

// One place on a board. Optional parts are filled only when the request asked for them.
struct LeaderboardEntry {
    std::string playerId;
    std::optional<std::string> displayName;
    // 0-based; unique on a board (equal values: who reached the value first is ahead).
    int position = 0;
    int statValue = 0;
    std::optional<std::string> avatarUrl;
    std::vector<PlayerLocation> locations;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LeaderboardEntry, playerId, displayName, position,
                                                statValue, avatarUrl, locations)

struct LeaderboardResult {
    std::vector<LeaderboardEntry> leaderboard;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LeaderboardResult, leaderboard)

}  // namespace server
