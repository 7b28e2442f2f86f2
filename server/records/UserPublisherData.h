#pragma once

#include <map>
#include <string>
#include <vector>

#include "server/records/JsonOptional.h"

namespace server {

enum class UserDataPermission { Private, Public };
NLOHMANN_JSON_SERIALIZE_ENUM(UserDataPermission, {{UserDataPermission::Private, "Private"},
                                                  {UserDataPermission::Public, "Public"}})

// A player's publisher data (the caller's when `playerId` is empty); other players see only
// entries stored with public permission. An empty key list asks for every entry.
struct GetUserPublisherDataRequest {
    std::string playerId;
    std::vector<std::string> keys;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GetUserPublisherDataRequest, playerId, keys)

struct UserDataRecord {
    std::string value;
    UserDataPermission permission = UserDataPermission::Private;
    // Milliseconds since the epoch of the last write.
    long long lastUpdated = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(UserDataRecord, value, permission, lastUpdated)

struct GetUserPublisherDataResult {
    std::map<std::string, UserDataRecord> data;
    // Rises by one with every write to this player's data.
    long long dataVersion = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GetUserPublisherDataResult, data, dataVersion)

// Writes entries of the caller's own data (whatever player a client may have in mind), all in
// one transaction; `keysToRemove` deletes entries.
struct UpdateUserPublisherDataRequest {
    std::map<std::string, std::string> data;
    std::vector<std::string> keysToRemove;
    UserDataPermission permission = UserDataPermission::Private;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(UpdateUserPublisherDataRequest, data, keysToRemove,
                                                permission)

struct UpdateUserPublisherDataResult {
    long long dataVersion = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(UpdateUserPublisherDataResult, dataVersion)

}  // namespace server
