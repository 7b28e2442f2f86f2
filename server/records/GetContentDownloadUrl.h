#pragma once

#include <string>

#include "server/records/JsonOptional.h"

namespace server {

// A link to fetch one stored content item (icons, feed texts) by key.
struct GetContentDownloadUrlRequest {
    std::string key;
    std::string httpMethod = "GET";
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GetContentDownloadUrlRequest, key, httpMethod)

struct GetContentDownloadUrlResult {
    std::string url;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GetContentDownloadUrlResult, url)

}  // namespace server
