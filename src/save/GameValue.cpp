/*
 * Gives the level count for each map of the older progress keeper, and 0 for an unlisted id.
 */
#include "save/GameValue.h"

const std::map<int, int>& GameValue::MapLevels() {
    static const std::map<int, int> levels{
        {1, maxLevelPerMap}, {2, maxLevelPerMap}, {3, maxLevelPerMap}};
    return levels;
}

int GameValue::GetMapLevelCount(int id) {
    const auto& levels = MapLevels();
    const auto it = levels.find(id);
    return it == levels.end() ? 0 : it->second;
}
