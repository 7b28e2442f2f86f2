#pragma once

#include <string>
#include <vector>

#include "server/BoardCache.h"
#include "server/Database.h"
#include "server/PlayerCards.h"
#include "server/WalCheckpointer.h"
#include "server/store/ServiceStore.h"

namespace server {

// The embedded store: one SQLite file (WAL), statements kept prepared, boards in memory
// (BoardCache) with the players' cards they show (PlayerCards), checkpoints off the request path
// (WalCheckpointer). Several processes may share the file; each follows the others' commits.
class SqliteStore : public ServiceStore {
public:
    SqliteStore(const std::string& path, const std::vector<std::string>& statistics);

    Database& database() { return db_; }

    std::unique_ptr<ReadScope> Read() override;
    int SchemaVersion() override;

    LoginOutcome Login(const LoginWrite& login) override;
    std::optional<StoredSession> FindSession(const std::string& ticketHash) override;
    void EndSession(const std::string& ticketHash) override;

    std::optional<StoredPlayer> PlayerById(std::int64_t id) override;
    std::optional<StoredPlayer> PlayerByPublicId(const std::string& publicId) override;
    std::optional<std::int64_t> PlayerIdOf(const std::string& publicId) override;
    std::vector<PlayerLocation> Locations(std::int64_t player, std::size_t limit) override;
    void SetDisplayName(std::int64_t player, const std::string& name) override;
    void SetAvatarUrl(std::int64_t player, const std::string& url) override;
    long long PlayerCount() override;

    std::vector<StoredRecord> PublisherData(std::int64_t player) override;
    std::optional<long long> WritePublisherData(std::int64_t player,
                                                const PublisherWrite& write) override;

    std::vector<std::pair<std::string, LeaderboardIndex::Key>> RaiseStatistics(
        std::int64_t player,
        const std::vector<std::pair<std::string, std::int64_t>>& values) override;
    std::vector<BoardPlace> BoardSlice(const std::string& statistic, std::size_t start,
                                       std::size_t count) override;
    std::optional<BoardPlace> BoardPlaceOf(const std::string& statistic,
                                           std::int64_t player) override;
    std::size_t BoardSize(const std::string& statistic) override;
    std::vector<std::optional<BoardCard>> Cards(const std::vector<std::int64_t>& players,
                                                std::size_t locationsEach) override;
    bool BoardsLoaded() override;

    std::map<std::string, std::string> TitleData(const std::vector<std::string>& keys) override;
    void SetTitleData(const std::string& key, const std::string& value) override;
    void SeedTitleData(const std::string& key, const std::string& value) override;
    void PutContent(const std::string& key, const std::vector<std::uint8_t>& bytes) override;
    bool HasContent(const std::string& key) override;
    std::optional<std::vector<std::uint8_t>> Content(const std::string& key) override;

private:
    // Up to this many players missing from memory are read one by one by their keys; more go
    // in one statement over all their ids (a board page).
    static constexpr std::size_t kDirectCards = 4;

    std::optional<BoardCard> CardOf(std::int64_t player, std::size_t locationsEach);

    Database db_;
    WalCheckpointer checkpointer_;
    BoardCache boards_;
    PlayerCards cards_;
};

}  // namespace server
