#pragma once

#include <map>
#include <string>
#include <vector>

#include "server/records/JsonOptional.h"

namespace server {

// Title-wide settings by key; an empty key list asks for all of them.
struct GetTitleDataRequest {
    std::vector<std::string> keys;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GetTitleDataRequest, keys)

// Only keys that exist are present.
struct GetTitleDataResult {
    std::map<std::string, std::string> data;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GetTitleDataResult, data)

}  // namespace server
