#pragma once

#include <string>

// Map numbering shared by the lock rule and the cloud record. Maps are named "ChooseMapBtn1"
// … "ChooseMapBtn5"; the first four are the lockable, saved ones.
struct MapSettings {
    // Number of maps whose levels and unlock flags the cloud record carries.
    static constexpr int totalMapNum = 4;
    // Maps above this index are never locked.
    static constexpr int lockableMapNum = 4;
    static constexpr int eachMapLevelCount = 40;

    static std::string MapName(int mapIndex) { return "ChooseMapBtn" + std::to_string(mapIndex); }
};
