#pragma once

#include <string>

#include "server/records/JsonOptional.h"

namespace server {

// Sets the caller's avatar address; any text up to the service's limit, stored as given.
struct UpdateAvatarUrlRequest {
    std::string imageUrl;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(UpdateAvatarUrlRequest, imageUrl)

struct EmptyResult {};
inline void to_json(nlohmann::json& j, const EmptyResult&) {
    j = nlohmann::json::object();
}
inline void from_json(const nlohmann::json&, EmptyResult&) {}

}  // namespace server
