#pragma once

#include <string>

// Where the loading view comes from and which layer shows it.
struct FGUILoadingData {
    std::string packageName;
    std::string componentName;
    std::string layerId;
};
