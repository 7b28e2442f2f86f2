/*
 * Chooses the storage engine from the form of the location and returns it behind the common
 * interface.
 */
#include "server/store/ServiceStore.h"

#include "server/DatabaseError.h"
#include "server/store/PostgresStore.h"
#include "server/store/SqliteStore.h"

namespace server {

bool ServiceStore::IsPostgresLocation(const std::string& location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<ServiceStore> ServiceStore::Open(const std::string& location,
                                                 const std::vector<std::string>& statistics,
                                                 const std::string& redis,
                                                 const std::string& redisPassword) {
    if (IsPostgresLocation(location)) {
        return std::make_unique<PostgresStore>(location, statistics, redis, redisPassword);
    }
    // Refused rather than ignored, so a configured Redis never goes silently unused.
    if (!redis.empty()) {
        throw DatabaseError("Redis (boards, sessions, allowances) needs the PostgreSQL store");
    }
    return std::make_unique<SqliteStore>(location, statistics);
}

}  // namespace server
