#include "server/Database.h"

#include <array>
#include <set>

#include <sqlite3.h>

namespace server {

namespace {

// Each step takes the schema from the version before it to its own number; steps are never
// edited once shipped, only appended.
constexpr std::array<const char*, Database::kSchemaVersion> kMigrations{{
    R"sql(
CREATE TABLE players (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE,
    custom_id TEXT NOT NULL UNIQUE,
    display_name TEXT,
    avatar_url TEXT,
    created INTEGER NOT NULL,
    data_version INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE locations (
    player INTEGER NOT NULL REFERENCES players(id),
    country TEXT NOT NULL,
    last_login INTEGER NOT NULL,
    PRIMARY KEY (player, country)
) WITHOUT ROWID;
CREATE TABLE sessions (
    ticket_hash BLOB PRIMARY KEY,
    player INTEGER NOT NULL REFERENCES players(id),
    expires INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX sessions_expiry ON sessions(expires);
CREATE TABLE statistics (
    name TEXT NOT NULL,
    player INTEGER NOT NULL REFERENCES players(id),
    value INTEGER NOT NULL,
    reached INTEGER NOT NULL,
    PRIMARY KEY (name, player)
) WITHOUT ROWID;
CREATE INDEX statistics_board ON statistics(name, value DESC, reached ASC, player ASC);
CREATE TABLE publisher_data (
    player INTEGER NOT NULL REFERENCES players(id),
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    permission INTEGER NOT NULL,
    updated INTEGER NOT NULL,
    PRIMARY KEY (player, key)
) WITHOUT ROWID;
CREATE TABLE title_data (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE content (key TEXT PRIMARY KEY, bytes BLOB NOT NULL) WITHOUT ROWID;
)sql",
    // Version 2: a login trims the player's older sessions without scanning every session.
    R"sql(
CREATE INDEX sessions_player ON sessions(player, expires);
)sql",
    // Version 3: a login counter, so ids drawn from a seeded generator never repeat.
    R"sql(
CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
)sql",
    // Version 4: sessions remember the login that made them, so trimming a player's sessions
    // drops the oldest even when several share one expiry (one clock, one millisecond).
    R"sql(
ALTER TABLE sessions ADD COLUMN login INTEGER NOT NULL DEFAULT 0;
)sql",
    // Version 5: statistics in the order they were reached, so a service follows what other
    // processes wrote by reading only the rows past the last one it saw.
    R"sql(
CREATE INDEX statistics_reached ON statistics(reached);
)sql",
}};

// What sqlite_master names (tables and indexes, SQLite's own left out) after each schema
// version, for recognising a database an older service made before it stamped its files.
std::set<std::string> ExpectedObjects(int version) {
    std::set<std::string> names = {
        "table players",    "table locations",       "table sessions",
        "table statistics", "table publisher_data",  "table title_data",
        "table content",    "index sessions_expiry", "index statistics_board",
    };
    if (version >= 2) {
        names.insert("index sessions_player");
    }
    if (version >= 3) {
        names.insert("table counters");
    }
    return names;
}

}  // namespace

// [SECTION] Database

Database::Database(const std::string& path) : path_(path) {
    // SQLite would take "" as a private temporary file, which no later run could find again.
    if (path.empty()) {
        throw DatabaseError("no service database path given");
    }
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open the service database " + path + ": " + message);
    }
    try {
        sqlite3_busy_timeout(db_, 5000);
        Recognise();
        if (path != ":memory:") {
            Exec("PRAGMA journal_mode=WAL");
        }
        // An application crash never loses a committed write with WAL and NORMAL.
        Exec("PRAGMA synchronous=NORMAL");
        Exec("PRAGMA foreign_keys=ON");
        // 16 MiB of pages per connection keeps a million players' hot index pages in memory;
        // more made every commit slower (SQLite walks the cache at the end of a write) and
        // doubled a login's time at a million players.
        Exec("PRAGMA cache_size=-16384");
        Migrate();
    } catch (...) {
        Close();
        throw;
    }
}

Database::~Database() {
    Close();
}

void Database::Close() {
    for (auto& [sql, statements] : prepared_) {
        for (sqlite3_stmt* statement : statements) {
            sqlite3_finalize(statement);
        }
    }
    prepared_.clear();
    preparedCount_ = 0;
    sqlite3_close(db_);
    db_ = nullptr;
}

sqlite3_stmt* Database::TakePrepared(const std::string& sql) {
    const auto found = prepared_.find(sql);
    if (found == prepared_.end() || found->second.empty()) {
        return nullptr;
    }
    sqlite3_stmt* statement = found->second.back();
    found->second.pop_back();
    --preparedCount_;
    return statement;
}

void Database::KeepPrepared(const std::string& sql, sqlite3_stmt* statement) {
    if (preparedCount_ >= kMaxPrepared) {
        sqlite3_finalize(statement);
        return;
    }
    prepared_[sql].push_back(statement);
    ++preparedCount_;
}

void Database::Exec(std::string_view sql) {
    char* error = nullptr;
    // sqlite3_exec needs NUL-terminated text, which a string_view does not promise.
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError("database error in " + path_ + ": " + message);
    }
}

void Database::Rollback() noexcept {
    try {
        Statement(*this, "ROLLBACK").Run();
    } catch (...) {
        // Out of memory or a failed statement: the plain call still ends the transaction.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

int Database::SchemaVersion() {
    // A new database reports 0, which makes Migrate run every step.
    Statement version(*this, "PRAGMA user_version");
    return version.Step() ? static_cast<int>(version.Int(0)) : 0;
}

std::int64_t Database::DataVersion() {
    // The number means something only when compared with an earlier one read on the same
    // connection.
    Statement version(*this, "PRAGMA data_version");
    return version.Step() ? version.Int(0) : 0;
}

void Database::Recognise() {
    // Reads only: nothing below writes before the file is known to be the service's.
    std::int64_t pages = 0;
    std::int64_t application = 0;
    int version = 0;
    std::set<std::string> objects;
    try {
        Statement count(*this, "PRAGMA page_count");
        pages = count.Step() ? count.Int(0) : 0;
        if (pages == 0) {
            return;
        }
        Statement id(*this, "PRAGMA application_id");
        application = id.Step() ? id.Int(0) : 0;
        version = SchemaVersion();
        Statement names(*this,
                        "SELECT type || ' ' || name FROM sqlite_master "
                        "WHERE name NOT LIKE 'sqlite_%'");
        while (names.Step()) {
            objects.insert(names.Text(0));
        }
    } catch (const DatabaseError& error) {
        throw DatabaseError("the service database " + path_ +
                            " is not an SQLite database this service can read: " + error.what());
    }
    if (application == kApplicationId) {
        if (version > kSchemaVersion) {
            throw DatabaseError("the service database " + path_ + " has schema version " +
                                std::to_string(version) + ", newer than this service knows (" +
                                std::to_string(kSchemaVersion) + ")");
        }
        return;
    }
    // Before the stamp, a service database was known only by its tables.
    const bool olderService =
        application == 0 && version >= 1 && version <= 4 && objects == ExpectedObjects(version);
    if (!olderService) {
        throw DatabaseError("the file " + path_ + " is not a service database (application id " +
                            std::to_string(application) + ", schema version " +
                            std::to_string(version) + "); it was left untouched");
    }
}

void Database::Migrate() {
    Transaction transaction(*this);
    const int current = SchemaVersion();
    if (current > kSchemaVersion) {
        throw DatabaseError("the service database " + path_ + " has schema version " +
                            std::to_string(current) + ", newer than this service knows (" +
                            std::to_string(kSchemaVersion) + ")");
    }
    for (int version = current; version < kSchemaVersion; ++version) {
        Exec(kMigrations[static_cast<std::size_t>(version)]);
    }
    if (current != kSchemaVersion) {
        Exec("PRAGMA user_version=" + std::to_string(kSchemaVersion));
    }
    Statement id(*this, "PRAGMA application_id");
    if (!id.Step() || id.Int(0) != kApplicationId) {
        id.Reset();
        Exec("PRAGMA application_id=" + std::to_string(kApplicationId));
    }
    transaction.Commit();
}

}  // namespace server
