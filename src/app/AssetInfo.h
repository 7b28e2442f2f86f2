#pragma once

#include <string>

// One entry of an AssetCollection.
struct AssetInfo {
    std::string name;
};
