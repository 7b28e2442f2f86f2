#pragma once

#include <string>

// Map naming shared by the lock rule and the cloud record: maps are "ChooseMapBtn1" …
// "ChooseMapBtn5". Counts of maps and levels are in GameConfig.
struct MapSettings {
    // Maps above this index are never locked.
    static constexpr int lockableMapNum = 4;

    static std::string MapName(int mapIndex) { return "ChooseMapBtn" + std::to_string(mapIndex); }
};
