#pragma once

#include <string>

#include "server/records/LeaderboardEntry.h"

namespace server {

// What a board answer shows of each player besides id, position and value.
struct LeaderboardShow {
    bool displayName = true;
    bool avatarUrl = false;
    bool locations = false;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LeaderboardShow, displayName, avatarUrl, locations)

// A board from `startPosition` (0-based) down, at most `maxResultsCount` places.
struct GetLeaderboardRequest {
    std::string statisticName;
    int startPosition = 0;
    int maxResultsCount = 10;
    LeaderboardShow show;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GetLeaderboardRequest, statisticName, startPosition,
                                                maxResultsCount, show)

// The places around a player (the caller when `playerId` is empty), the player in the middle.
// A player without a value for the statistic gets an empty board.
struct GetLeaderboardAroundPlayerRequest {
    std::string statisticName;
    std::string playerId;
    int maxResultsCount = 1;
    LeaderboardShow show;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GetLeaderboardAroundPlayerRequest, statisticName,
                                                playerId, maxResultsCount, show)

}  // namespace server
