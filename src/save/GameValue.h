#pragma once

#include <map>

// Fixed values of the older progress keeper.
class GameValue {
public:
    // Coins paid per second left on the clock at the end of a battle.
    static constexpr int moneyPerTimeLeft = 5;
    static constexpr int maxLevelPerMap = 40;

    // Map id → number of levels on that map.
    static const std::map<int, int>& MapLevels();
    // The level count of map `id`, 0 for a map that is not listed.
    static int GetMapLevelCount(int id);
};
