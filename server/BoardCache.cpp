/*
 * Keeps one sorted index per statistic in memory and answers place, rank and size queries from it,
 * falling back to equivalent SQL while an index is still loading. Each query first goes through
 * Ready, which takes in foreign commits, then adopts the loader thread's result or loads the board
 * itself. The loader shares only the stop flag and a finished result handed over under a mutex. A
 * statistics writer calls NextReached before writing and Applied after its commit, so that
 * seenReached_ never skips a row someone else wrote.
 */
#include "server/BoardCache.h"

#include <algorithm>

namespace server {

namespace {

// Rows between checks of the stop flag while loading.
constexpr int kLoadPage = 4096;

// An empty table gives 0, so the first `reached` handed out is 1.
std::int64_t NewestReached(Database& db) {
    Statement newest(db, "SELECT COALESCE(MAX(reached), 0) FROM statistics");
    return newest.Step() ? newest.Int(0) : 0;
}

// Fills `board` from `db` in board order; false when stopped first.
bool Fill(Database& db, const std::string& statistic, LeaderboardIndex& board,
          const std::atomic<bool>* stop) {
    // This order decides ranks: higher value first, then the earlier `reached`, then the lower
    // player id. The SQL in Slice and Find must keep the same order, or a player's place would
    // shift once the board is in memory.
    Statement all(db,
                  "SELECT value, reached, player FROM statistics WHERE name = ? "
                  "ORDER BY value DESC, reached ASC, player ASC");
    all.Bind(1, statistic);
    for (int row = 1; all.Step(); ++row) {
        board.Insert({all.Int(0), all.Int(1), all.Int(2)});
        // The flag is looked at on rows 4096, 8192 and so on; a load on the owner's connection
        // passes null and runs to the end.
        if (stop != nullptr && row % kLoadPage == 0 && stop->load()) {
            return false;
        }
    }
    return true;
}

}  // namespace

BoardCache::BoardCache(Database& db, std::vector<std::string> statistics)
    : db_(db), statistics_(std::move(statistics)) {
    {
        // One read transaction ties the version to the newest `reached`, so a later change of
        // version means rows beyond seenReached_.
        ReadTransaction read(db_);
        knownDataVersion_ = db_.DataVersion();
        seenReached_ = NewestReached(db_);
    }
    const std::string& path = db_.path();
    background_ = path != ":memory:" && path.rfind("file:", 0) != 0;
    if (background_) {
        // The thread takes its own copy of `path` but reads statistics_ in place, so that list
        // must not change while it runs.
        loader_ = std::thread([this, path] { LoadInBackground(path, statistics_); });
    }
}

BoardCache::~BoardCache() {
    // The flag goes up before the join so that a long load ends early; destroying a thread that is
    // still joinable would terminate the process.
    stop_ = true;
    if (loader_.joinable()) {
        loader_.join();
    }
}

void BoardCache::LoadInBackground(const std::string& path,
                                  const std::vector<std::string>& statistics) {
    auto load = std::make_unique<Load>();
    try {
        Database own(path);
        ReadTransaction snapshot(own);
        // Read in the same snapshot as the boards, so Adopt can fetch exactly the rows above it.
        load->reached = NewestReached(own);
        for (const auto& statistic : statistics) {
            auto board = std::make_unique<LeaderboardIndex>();
            if (!Fill(own, statistic, *board, &stop_)) {
                load.reset();
                break;
            }
            load->boards.emplace(statistic, std::move(board));
        }
    } catch (const DatabaseError&) {
        // The owner loads on its own connection instead (Adopt sees no result).
        load.reset();
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        loaded_ = std::move(load);
    }
    // Set last, after the result is stored, so an owner that sees it true finds either the boards
    // or null for a failed or stopped load.
    done_ = true;
}

void BoardCache::CatchUp() {
    const std::int64_t version = db_.DataVersion();
    if (version == knownDataVersion_) {
        return;
    }
    knownDataVersion_ = version;
    Statement changed(db_,
                      "SELECT name, value, reached, player FROM statistics WHERE reached > ? "
                      "ORDER BY reached");
    changed.Bind(1, seenReached_);
    while (changed.Step()) {
        const std::int64_t reached = changed.Int(2);
        // Advances even for boards not in memory yet. They lose nothing, because Adopt starts from
        // the loader's own `reached` and LoadHere reads the whole table.
        seenReached_ = std::max(seenReached_, reached);
        const auto board = boards_.find(changed.Text(0));
        if (board != boards_.end()) {
            board->second->Upsert({changed.Int(1), reached, changed.Int(3)});
        }
    }
}

void BoardCache::Adopt() {
    std::unique_ptr<Load> load;
    {
        std::lock_guard<std::mutex> guard(lock_);
        load = std::move(loaded_);
    }
    // Makes adoption a one-time step; after a failed load, Ready goes on to LoadHere for each
    // board.
    background_ = false;
    if (loader_.joinable()) {
        loader_.join();
    }
    if (!load) {
        return;
    }
    // What was committed after the loader's snapshot, by this service or another.
    Statement later(db_,
                    "SELECT value, reached, player FROM statistics WHERE name = ? AND reached > ?");
    for (auto& [statistic, board] : load->boards) {
        // With a snapshot at 50 and seenReached_ already at 52, rows 51 and 52 are still applied
        // here, since CatchUp could not put them on a board that was absent.
        later.Bind(1, statistic).Bind(2, load->reached);
        while (later.Step()) {
            board->Upsert({later.Int(0), later.Int(1), later.Int(2)});
        }
        later.Reset();
        boards_.emplace(statistic, std::move(board));
    }
}

void BoardCache::LoadHere(const std::string& statistic) {
    auto board = std::make_unique<LeaderboardIndex>();
    Fill(db_, statistic, *board, nullptr);
    boards_.emplace(statistic, std::move(board));
}

bool BoardCache::Ready(const std::string& statistic) {
    CatchUp();
    if (boards_.count(statistic) != 0) {
        return true;
    }
    if (background_) {
        if (!done_) {
            return false;
        }
        Adopt();
        if (boards_.count(statistic) != 0) {
            return true;
        }
    }
    LoadHere(statistic);
    return true;
}

bool BoardCache::Loaded() {
    ReadTransaction read(db_);
    for (const auto& statistic : statistics_) {
        if (!Ready(statistic)) {
            return false;
        }
    }
    return true;
}

// If the cache has seen 40 and the table holds 42, the update starts at 43.
std::int64_t BoardCache::NextReached() {
    CatchUp();
    return std::max(seenReached_, NewestReached(db_)) + 1;
}

void BoardCache::Applied(const std::string& statistic, const Key& key) {
    // Moving the mark past the service's own row is sound only because NextReached has already
    // caught up with everything below it.
    seenReached_ = std::max(seenReached_, key.reached);
    const auto board = boards_.find(statistic);
    if (board != boards_.end()) {
        board->second->Upsert(key);
    }
}

std::vector<std::pair<std::size_t, BoardCache::Key>> BoardCache::Slice(const std::string& statistic,
                                                                       std::size_t start,
                                                                       std::size_t count) {
    std::vector<std::pair<std::size_t, Key>> keys;
    if (Ready(statistic)) {
        boards_.at(statistic)->ForEach(start, count, [&keys](std::size_t position, const Key& key) {
            keys.emplace_back(position, key);
        });
        return keys;
    }
    Statement page(db_,
                   "SELECT value, reached, player FROM statistics WHERE name = ? "
                   "ORDER BY value DESC, reached ASC, player ASC LIMIT ? OFFSET ?");
    page.Bind(1, statistic)
        .Bind(2, static_cast<std::int64_t>(count))
        .Bind(3, static_cast<std::int64_t>(start));
    // Numbering begins at `start`, as the rows before it were skipped by OFFSET.
    for (std::size_t position = start; page.Step(); ++position) {
        keys.emplace_back(position, Key{page.Int(0), page.Int(1), page.Int(2)});
    }
    return keys;
}

std::optional<std::pair<BoardCache::Key, std::size_t>> BoardCache::Find(
    const std::string& statistic, std::int64_t player) {
    if (Ready(statistic)) {
        const LeaderboardIndex& board = *boards_.at(statistic);
        const auto key = board.KeyOf(player);
        if (!key) {
            return std::nullopt;
        }
        return std::make_pair(*key, board.PositionOf(*key));
    }
    Statement find(db_, "SELECT value, reached FROM statistics WHERE name = ? AND player = ?");
    if (!find.Bind(1, statistic).Bind(2, player).Step()) {
        return std::nullopt;
    }
    const Key key{find.Int(0), find.Int(1), player};
    // The position is the number of rows ahead, counted from zero: with values 90, 70, 70, the
    // later of the two tied players has 2 ahead.
    Statement ahead(db_,
                    "SELECT COUNT(*) FROM statistics WHERE name = ?1 AND (value > ?2 OR "
                    "(value = ?2 AND (reached < ?3 OR (reached = ?3 AND player < ?4))))");
    ahead.Bind(1, statistic).Bind(2, key.value).Bind(3, key.reached).Bind(4, player).Step();
    return std::make_pair(key, static_cast<std::size_t>(ahead.Int(0)));
}

std::size_t BoardCache::Size(const std::string& statistic) {
    if (Ready(statistic)) {
        return boards_.at(statistic)->Size();
    }
    Statement count(db_, "SELECT COUNT(*) FROM statistics WHERE name = ?");
    count.Bind(1, statistic).Step();
    return static_cast<std::size_t>(count.Int(0));
}

}  // namespace server
