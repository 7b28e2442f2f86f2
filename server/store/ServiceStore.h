#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/store/StoreRecords.h"

namespace server {

// Where the service keeps its data. The service holds the rules (tickets, limits, owner-forced
// writes); a store only reads and writes, each write call being one committed transaction, so
// a failed call changes nothing. Failures of the engine are thrown as DatabaseError.
//
// Two engines: SQLite in one file (embedded, the default) and PostgreSQL (several service
// processes over one database), with the same schema versions and add-only migrations.
// Boards keep the same order in both: higher value first, then who reached it first (the
// `reached` sequence, allocated in commit order), then the player's row id.
class ServiceStore {
public:
    virtual ~ServiceStore() = default;

    // A store for `location`: "postgresql://..." (or "postgres://...") for PostgreSQL, any
    // other non-empty text an SQLite file path (":memory:" for a throw-away one). Throws
    // DatabaseError when it cannot be opened or has a newer schema.
    // `redis`: for PostgreSQL, a Redis address ("unix:///path" or "redis://host:port") where
    // the boards' order, the sessions and the request allowance are kept for every process
    // (`redisPassword` when it asks for one); empty keeps them in PostgreSQL and each
    // process's memory.
    static std::unique_ptr<ServiceStore> Open(const std::string& location,
                                              const std::vector<std::string>& statistics,
                                              const std::string& redis = {},
                                              const std::string& redisPassword = {});
    static bool IsPostgresLocation(const std::string& location);

    // One snapshot for the reads of one request, where the engine has it; the returned object
    // ends it when destroyed.
    class ReadScope {
    public:
        virtual ~ReadScope() = default;
    };
    virtual std::unique_ptr<ReadScope> Read() = 0;

    virtual int SchemaVersion() = 0;

    // [SECTION] Sessions and login
    virtual LoginOutcome Login(const LoginWrite& login) = 0;
    virtual std::optional<StoredSession> FindSession(const std::string& ticketHash) = 0;
    virtual void EndSession(const std::string& ticketHash) = 0;
    // Counts one request of the player where every process sees it: whether it is admitted,
    // or none when this store shares no count (the service then counts in its own process).
    virtual std::optional<bool> AdmitRequest(std::int64_t /*player*/, long long /*nowMillis*/,
                                             int /*perMinute*/) {
        return std::nullopt;
    }
    // Counts one network login against `bound` ("address" or "device") for `key` where every
    // process sees it, as AdmitRequest does; none when this store shares no count.
    virtual std::optional<bool> AdmitLogin(const std::string& /*bound*/, const std::string& /*key*/,
                                           long long /*nowMillis*/, int /*perMinute*/) {
        return std::nullopt;
    }

    // [SECTION] Players
    virtual std::optional<StoredPlayer> PlayerById(std::int64_t id) = 0;
    virtual std::optional<StoredPlayer> PlayerByPublicId(const std::string& publicId) = 0;
    virtual std::optional<std::int64_t> PlayerIdOf(const std::string& publicId) = 0;
    // Most recent first, then by country, at most `limit`.
    virtual std::vector<PlayerLocation> Locations(std::int64_t player, std::size_t limit) = 0;
    virtual void SetDisplayName(std::int64_t player, const std::string& name) = 0;
    virtual void SetAvatarUrl(std::int64_t player, const std::string& url) = 0;
    virtual long long PlayerCount() = 0;

    // [SECTION] Publisher data
    // By key.
    virtual std::vector<StoredRecord> PublisherData(std::int64_t player) = 0;
    // The player's new data version, or none (nothing written) when over the entry limit.
    virtual std::optional<long long> WritePublisherData(std::int64_t player,
                                                        const PublisherWrite& write) = 0;

    // [SECTION] Statistics and boards
    // Raises each named total that is below the given value; an equal or lower value keeps the
    // stored one and the moment it was reached. Answers the places that changed.
    virtual std::vector<std::pair<std::string, LeaderboardIndex::Key>> RaiseStatistics(
        std::int64_t player, const std::vector<std::pair<std::string, std::int64_t>>& values) = 0;
    virtual std::vector<BoardPlace> BoardSlice(const std::string& statistic, std::size_t start,
                                               std::size_t count) = 0;
    virtual std::optional<BoardPlace> BoardPlaceOf(const std::string& statistic,
                                                   std::int64_t player) = 0;
    virtual std::size_t BoardSize(const std::string& statistic) = 0;
    // The rows' players, in the order asked; a player without an account is left out.
    virtual std::vector<std::optional<BoardCard>> Cards(const std::vector<std::int64_t>& players,
                                                        std::size_t locationsEach) = 0;
    // Whether every board answers from its fast order (loaded at start; until then slower).
    virtual bool BoardsLoaded() = 0;

    // [SECTION] Title data and content
    // All keys when `keys` is empty.
    virtual std::map<std::string, std::string> TitleData(const std::vector<std::string>& keys) = 0;
    virtual void SetTitleData(const std::string& key, const std::string& value) = 0;
    // Only when the key has no value yet.
    virtual void SeedTitleData(const std::string& key, const std::string& value) = 0;
    virtual void PutContent(const std::string& key, const std::vector<std::uint8_t>& bytes) = 0;
    virtual bool HasContent(const std::string& key) = 0;
    virtual std::optional<std::vector<std::uint8_t>> Content(const std::string& key) = 0;
};

}  // namespace server
