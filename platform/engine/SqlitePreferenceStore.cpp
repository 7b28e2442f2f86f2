/*
 * Stores preferences in a SQLite table and mirrors them in memory. Opening validates the file,
 * prepares three reusable write statements and loads the readable rows into values_; from then on
 * reads are served from that map alone. Writes go to the database first and change the map only
 * once they have succeeded, so a failure throws with the map unchanged. Failures surface as
 * PreferenceStoreError, except for a bad row, a missing WAL journal or a failed checkpoint, which
 * are only logged.
 */
#include "platform/engine/SqlitePreferenceStore.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include <sqlite3.h>
#include <unistd.h>

#include "platform/engine/Debug.h"

namespace platform::engine {

namespace {

// Goes together with the literal 1 in the creation script in Open; the two must be changed as a
// pair.
constexpr int kSchemaVersion = 1;

// Readable type names, so the file explains itself to anyone opening it with the sqlite3 tool.
constexpr std::string_view kInt = "int";
constexpr std::string_view kFloat = "float";
constexpr std::string_view kString = "string";

// Relies on the order of the alternatives in PreferenceValue: int first, float second, string
// last. The names are stored in the file, so changing one makes existing rows unreadable to
// DecodeRow.
std::string_view TypeName(const PreferenceValue& value) {
    switch (value.index()) {
        case 0:
            return kInt;
        case 1:
            return kFloat;
        default:
            return kString;
    }
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    // The text must be fetched before its size: fetching may convert the value, and the size then
    // counts the converted bytes. The view points into SQLite's memory and ends with the next step
    // or finalize, so callers copy what they keep.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string_view(text, static_cast<std::size_t>(size)) : std::string_view{};
}

// Reads one stored row back; nullopt when the row does not hold a value of its declared type.
std::optional<PreferenceValue> DecodeRow(sqlite3_stmt* statement) {
    const std::string_view type = ColumnText(statement, 1);
    // Asked before the value is read, because a converting read would make the reported storage
    // type meaningless.
    const int storage = sqlite3_column_type(statement, 2);
    if (type == kInt && storage == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(statement, 2);
        // SQLite integers have 64 bits; a stored 3000000000 does not fit a 32-bit int and is
        // rejected instead of wrapped.
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return PreferenceValue{static_cast<int>(value)};
    }
    // The value column has no declared type, so a whole number put there by another tool stays an
    // INTEGER; a 5 is read as 5.0f.
    if (type == kFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
        return PreferenceValue{static_cast<float>(sqlite3_column_double(statement, 2))};
    }
    if (type == kFloat && storage == SQLITE_NULL) {
        // SQLite cannot hold a NaN as a REAL; it is stored as NULL.
        return PreferenceValue{std::numeric_limits<float>::quiet_NaN()};
    }
    if (type == kString && storage == SQLITE_TEXT) {
        return PreferenceValue{std::string(ColumnText(statement, 2))};
    }
    // Reached by an unknown type name or by storage that contradicts it, such as "int" beside a
    // text.
    return std::nullopt;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(const std::filesystem::path& profileFolder,
                                             PreferenceSync sync)
    : path_(profileFolder / kFileName) {
    std::error_code error;
    if (!std::filesystem::exists(profileFolder, error)) {
        std::filesystem::create_directories(profileFolder, error);
        if (error) {
            throw PreferenceStoreError("cannot create the profile folder '" +
                                       profileFolder.string() + "': " + error.message());
        }
    } else if (!std::filesystem::is_directory(profileFolder, error)) {
        throw PreferenceStoreError("the profile folder '" + profileFolder.string() +
                                   "' is not a folder");
    }
    // The destructor does not run for an object whose constructor throws, so the connection and
    // statements are released here before the error goes on.
    try {
        Open(sync);
        Load();
    } catch (...) {
        Close();
        throw;
    }
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    Close();
}

// Safe to repeat and to call after a partial Open: finalizing a null statement does nothing, and
// the pointers are cleared afterwards. Statements go before the connection they belong to.
void SqlitePreferenceStore::Close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(deleteAll_);
    upsert_ = delete_ = deleteAll_ = nullptr;
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// Always throws. The appended text is the connection's latest error, so call this before another
// SQLite call replaces it.
void SqlitePreferenceStore::Fail(std::string_view what) const {
    std::string message = "preference database '" + path_.string() + "': " + std::string(what);
    if (db_) {
        message += ": ";
        message += sqlite3_errmsg(db_);
    }
    throw PreferenceStoreError(message);
}

void SqlitePreferenceStore::Execute(const char* sql, const char* what) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // This copy of the message must be freed by the caller; Fail takes the text from the
        // connection instead.
        sqlite3_free(error);
        Fail(what);
    }
}

sqlite3_stmt* SqlitePreferenceStore::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for long. The caller owns
    // the result and must finalize it.
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        Fail("cannot prepare a statement");
    }
    return statement;
}

// Returns the first permission problem found, or an empty string when there is none. The folder
// comes first, since a writable database file is not enough when its journal cannot be created.
std::string SqlitePreferenceStore::WhyNotWritable() const {
    const std::filesystem::path folder = path_.parent_path();
    if (::access(folder.c_str(), W_OK) != 0) {
        return "the profile folder '" + folder.string() + "' is not writable (" +
               std::strerror(errno) + "); the database needs to write its journal beside it";
    }
    std::error_code ignored;
    if (std::filesystem::exists(path_, ignored) && ::access(path_.c_str(), W_OK) != 0) {
        return "preference database '" + path_.string() + "' is read-only (" +
               std::strerror(errno) + ")";
    }
    return {};
}

// Throws in both cases: with the permission problem when there is one, as it explains more than
// SQLite's own error, else with `otherwise`.
void SqlitePreferenceStore::FailUnlessWritable(std::string_view otherwise) const {
    const std::string reason = WhyNotWritable();
    if (!reason.empty()) {
        throw PreferenceStoreError(reason);
    }
    Fail(otherwise);
}

// Returns false when nothing is named prefs, so that Open creates the table, and true when the
// table fits; anything else throws.
bool SqlitePreferenceStore::CheckShape() {
    // The table this store writes: key TEXT PRIMARY KEY, type TEXT, value. Anything else named
    // prefs belongs to someone else and is refused before a byte is written.
    sqlite3_stmt* kind = nullptr;
    // SQLite compares table names without regard to case, so a table called PREFS would collide
    // too and has to be found here.
    if (sqlite3_prepare_v2(db_, "SELECT type FROM sqlite_schema WHERE lower(name) = 'prefs'", -1,
                           &kind, nullptr) != SQLITE_OK) {
        Fail("cannot read the schema");
    }
    std::string found;
    if (sqlite3_step(kind) == SQLITE_ROW) {
        found = ColumnText(kind, 0);
    }
    sqlite3_finalize(kind);
    if (found.empty()) {
        return false;
    }
    if (found != "table") {
        throw PreferenceStoreError("preference database '" + path_.string() + "': 'prefs' is a " +
                                   found + ", not a table");
    }
    sqlite3_stmt* columns = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &columns, nullptr) != SQLITE_OK) {
        Fail("cannot read the preference table's columns");
    }
    std::string shape;
    bool keyIsPrimary = false;
    while (sqlite3_step(columns) == SQLITE_ROW) {
        const std::string name(ColumnText(columns, 1));
        shape += (shape.empty() ? "" : ", ") + name;
        // Column 5 of table_info is the column's place in the primary key, counted from 1; it is 0
        // for a column outside the key.
        if (name == "key" && sqlite3_column_int(columns, 5) == 1) {
            keyIsPrimary = true;
        }
    }
    sqlite3_finalize(columns);
    // The names are joined in table order, so a table with extra, missing or reordered columns is
    // refused as well.
    if (shape != "key, type, value" || !keyIsPrimary) {
        throw PreferenceStoreError(
            "preference database '" + path_.string() + "': its 'prefs' table has another shape (" +
            shape + (keyIsPrimary ? "" : "; no primary key 'key'") + "), not key, type, value");
    }
    return true;
}

// The order matters: the checks that only read come first, then the journal mode and table
// creation, which may write, and last the statements, which need the table to exist.
void SqlitePreferenceStore::Open(PreferenceSync sync) {
    // NOMUTEX drops SQLite's lock around the connection, so two threads must not use this store at
    // the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // A failed open usually still yields a handle; it supplies the error text and is released by
    // Close.
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        FailUnlessWritable("cannot open");
    }
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to two seconds for a lock held by another connection before a call fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // SQLite falls back to reading when it cannot write; a store that cannot keep what the
    // player earns must say so at once, and why.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        FailUnlessWritable("opened read-only");
    }

    // Read before anything writes: a file that is not a database, or a damaged one, must be
    // reported and left untouched, never re-created.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        sqlite3_finalize(check);
        FailUnlessWritable("not a readable preference database");
    }
    std::string verdict;
    int rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        verdict = ColumnText(check, 0);
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) {
        FailUnlessWritable("not a readable preference database");
    }
    // A sound file gives the single row "ok"; otherwise the first row describes a problem and goes
    // into the error.
    if (verdict != "ok") {
        throw PreferenceStoreError("preference database '" + path_.string() +
                                   "': the file is damaged: " + verdict);
    }

    sqlite3_stmt* version = nullptr;
    int userVersion = 0;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version, nullptr) == SQLITE_OK &&
        sqlite3_step(version) == SQLITE_ROW) {
        userVersion = sqlite3_column_int(version, 0);
    }
    sqlite3_finalize(version);
    // A new file reports version 0 and passes. A higher version is refused before anything is
    // written, as its layout is unknown here.
    if (userVersion > kSchemaVersion) {
        throw PreferenceStoreError("preference database '" + path_.string() +
                                   "' was written by a newer version (schema " +
                                   std::to_string(userVersion) + ")");
    }

    const bool hasTable = CheckShape();

    sqlite3_stmt* mode = nullptr;
    std::string journal;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW) {
        journal = ColumnText(mode, 0);
    }
    sqlite3_finalize(mode);
    if (journal != "wal") {
        // Still transactional with a rollback journal, only slower; not worth refusing to run.
        Debug::LogWarning("preference database '" + path_.string() +
                          "': WAL journal unavailable, using '" + journal + "'");
    }
    // In WAL mode, FULL syncs the log at each commit, while NORMAL may lose the latest commits on
    // a power cut but keeps the database consistent.
    Execute(sync == PreferenceSync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
            "cannot set the sync mode");
    // Also runs for a table of the right shape with an older version number: IF NOT EXISTS then
    // keeps its rows and only the version changes. One transaction covers both steps, so neither
    // is stored without the other.
    if (!hasTable || userVersion != kSchemaVersion) {
        Execute(
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS prefs ("
            "  key TEXT PRIMARY KEY NOT NULL,"
            "  type TEXT NOT NULL,"
            "  value);"
            "PRAGMA user_version=1;"
            "COMMIT;",
            "cannot create the preference table");
    }

    // The numbers ?1 to ?3 are the bind positions used in Write. REPLACE makes one statement serve
    // both new and existing keys.
    upsert_ = Prepare("INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
    delete_ = Prepare("DELETE FROM prefs WHERE key = ?1");
    deleteAll_ = Prepare("DELETE FROM prefs");
}

void SqlitePreferenceStore::Load() {
    sqlite3_stmt* select = Prepare("SELECT key, type, value FROM prefs");
    int rc;
    // `rc` outlives the loop to tell the normal end (SQLITE_DONE) from a read error, which would
    // otherwise look like a shorter list.
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key(ColumnText(select, 0));
        auto value = DecodeRow(select);
        if (!value) {
            // Left in the file untouched; the next write of the key replaces it.
            Debug::LogWarning("preference database '" + path_.string() + "': key '" + key +
                              "' holds no valid " + std::string(ColumnText(select, 1)) +
                              " value; ignored");
            continue;
        }
        values_.insert_or_assign(std::move(key), std::move(*value));
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        Fail("cannot read the preferences");
    }
}

// Runs a bound statement once and makes it ready for reuse. Outside a transaction each run commits
// by itself; inside ReplaceAll it joins the open one.
bool SqlitePreferenceStore::Run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    // Drops the pointers to the caller's text, which were bound without a copy and may dangle
    // after the caller returns.
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

std::optional<PreferenceValue> SqlitePreferenceStore::Get(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

// Changes the database only; Set and ReplaceAll update values_ themselves. SQLITE_STATIC avoids
// copying the text, which works because Run finishes before `key` and `value` can go away.
bool SqlitePreferenceStore::Write(std::string_view key, const PreferenceValue& value) {
    const std::string_view type = TypeName(value);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int64(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        if (std::isnan(*f)) {
            sqlite3_bind_null(upsert_, 3);
        } else {
            // Each float is exactly representable as a double, so the cast back in DecodeRow
            // returns the same value.
            sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
        }
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    return Run(upsert_);
}

void SqlitePreferenceStore::Set(std::string_view key, const PreferenceValue& value) {
    if (!Write(key, value)) {
        Fail("cannot write the key '" + std::string(key) + "'");
    }
    // Only after the commit: memory never claims a value the file does not hold.
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

// Replaces everything in one transaction, so a failed write cannot leave a mix of old and new
// rows. The map is rebuilt only after the commit.
void SqlitePreferenceStore::ReplaceAll(
    const std::vector<std::pair<std::string, PreferenceValue>>& entries) {
    // IMMEDIATE takes the write lock now, so a competing writer is met here and not halfway
    // through the entries.
    Execute("BEGIN IMMEDIATE", "cannot start replacing the preferences");
    bool written = Run(deleteAll_);
    for (std::size_t i = 0; written && i < entries.size(); ++i) {
        written = Write(entries[i].first, entries[i].second);
    }
    // COMMIT is tried only if each write succeeded.
    if (!written || sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Fail("cannot replace the preferences (nothing was changed)");
    }
    values_.clear();
    for (const auto& [key, value] : entries) {
        // The last duplicate wins, as in the table: entries ("a", 1) and ("a", 2) leave 2 in both.
        values_.insert_or_assign(key, value);
    }
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    // A key that is not in memory costs no database access and is not an error.
    if (it == values_.end()) {
        return;
    }
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (!Run(delete_)) {
        Fail("cannot delete the key '" + std::string(key) + "'");
    }
    values_.erase(it);
}

void SqlitePreferenceStore::DeleteAll() {
    // Empties the whole table, including rows that Load skipped as invalid.
    if (!Run(deleteAll_)) {
        Fail("cannot delete the preferences");
    }
    values_.clear();
}

// The passive checkpoint moves what it can without waiting for other connections. A failure is
// only logged, because the committed data is still in the WAL.
void SqlitePreferenceStore::Save() {
    // Every write is already committed; folding the WAL back keeps the main file current.
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) !=
        SQLITE_OK) {
        Debug::LogWarning("preference database '" + path_.string() +
                          "': checkpoint failed: " + sqlite3_errmsg(db_));
    }
}

std::vector<std::pair<std::string, PreferenceValue>> SqlitePreferenceStore::Entries() const {
    // A copy, so later writes to the store do not change a list already handed out.
    return {values_.begin(), values_.end()};
}

}  // namespace platform::engine
