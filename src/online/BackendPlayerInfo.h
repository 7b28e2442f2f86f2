#pragma once

#include <string>

// One row of a downloaded leaderboard, or the player's own place on it.
class BackendPlayerInfo {
public:
    // Place on the board counted from 1 (the service's 0-based position plus 1); -1 unknown.
    int _rank = -1;
    // The statistic's value for this player (kills or headshots).
    int _maxRankItemCount = 0;
    std::string backendId;
    // Two-letter country of the player's first recorded location; "UnKnown" without one.
    std::string countryCode = "CN";
    std::string displayName = "Guest";
    // A head-icon id; 50001 when the player never set an avatar.
    int displayHeadIndex = -1;

    bool operator==(const BackendPlayerInfo&) const = default;
};
