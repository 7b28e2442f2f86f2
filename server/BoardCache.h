#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/Database.h"
#include "server/LeaderboardIndex.h"

namespace server {

// The in-memory order of every board, kept current with the statistics table.
//
// A file database's boards are loaded once at start by a thread of its own over its own
// connection, so requests never wait for a load; until a board is in, its answers come
// straight from SQL (correct, slower). Commits by other connections are followed by reading
// only the statistics rows reached after the last one seen (the `reached` order is the commit
// order, allocated under the write lock), never by reloading. A memory database, which no
// other connection can see, loads each board on its first use.
//
// Called from one thread at a time, like the service that owns it.
class BoardCache {
public:
    using Key = LeaderboardIndex::Key;

    BoardCache(Database& db, std::vector<std::string> statistics);
    ~BoardCache();
    BoardCache(const BoardCache&) = delete;
    BoardCache& operator=(const BoardCache&) = delete;

    // Inside the write transaction of a statistics update: takes in what others committed and
    // gives the first `reached` value this update may use (one per changed statistic).
    std::int64_t NextReached();
    // After the commit of an update: `key` is now the player's place on `statistic`.
    void Applied(const std::string& statistic, const Key& key);

    // Up to `count` places from `start`, in board order, with their positions.
    std::vector<std::pair<std::size_t, Key>> Slice(const std::string& statistic, std::size_t start,
                                                   std::size_t count);
    // The player's key and position, when they are on the board.
    std::optional<std::pair<Key, std::size_t>> Find(const std::string& statistic,
                                                    std::int64_t player);
    std::size_t Size(const std::string& statistic);
    // Whether every board is in memory (the background load has finished).
    bool Loaded();

private:
    struct Load {
        std::map<std::string, std::unique_ptr<LeaderboardIndex>> boards;
        // The newest `reached` in the loader's snapshot: later rows are applied on adoption.
        std::int64_t reached = 0;
    };

    // Applies other connections' commits and adopts finished loads; false while `statistic`
    // is not yet in memory.
    bool Ready(const std::string& statistic);
    void CatchUp();
    void Adopt();
    void LoadHere(const std::string& statistic);
    // The loader thread's work: touches only its own connection, stop_, lock_, loaded_ and
    // done_.
    void LoadInBackground(const std::string& path, const std::vector<std::string>& statistics);

    Database& db_;
    std::vector<std::string> statistics_;
    std::map<std::string, std::unique_ptr<LeaderboardIndex>> boards_;
    // The newest `reached` every board in memory has taken in.
    std::int64_t seenReached_ = 0;
    std::int64_t knownDataVersion_ = 0;
    bool background_ = false;

    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::mutex lock_;
    std::unique_ptr<Load> loaded_;
    std::thread loader_;
};

}  // namespace server
