#pragma once

#include <string>

#include "server/records/JsonOptional.h"

namespace server {

// Sets the caller's display name: 3 to 24 characters (code points) of valid UTF-8 without
// control characters. Names need not be unique.
struct UpdateDisplayNameRequest {
    std::string displayName;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(UpdateDisplayNameRequest, displayName)

struct UpdateDisplayNameResult {
    // The name as stored.
    std::string displayName;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(UpdateDisplayNameResult, displayName)

}  // namespace server
