#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// A storage failure (open, schema, or a statement that SQLite refused).
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Database;

// One prepared statement. Values are always bound, never pasted into the SQL text.
class Statement {
public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds by 1-based index; returns *this so binds chain.
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindBlob(int index, const void* data, std::size_t size);
    Statement& BindNull(int index);
    // Steps once: true while a row is available.
    bool Step();
    // Runs to completion (for writes).
    void Run();
    // Ready for new binds and steps.
    void Reset();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    std::vector<std::uint8_t> Blob(int column) const;
    bool IsNull(int column) const;

private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// The service's SQLite store: WAL mode, schema versioned and migrated at open, every write
// in one committed transaction (Transaction). ":memory:" keeps everything in memory.
//
// A file is opened only when it is new (absent or empty), carries kApplicationId, or is an
// unstamped database of an older service whose tables are exactly what its schema version
// had. Anything else (another program's file, a newer schema, not SQLite at all) is refused
// with DatabaseError before a byte of it is written: no stamp, no WAL switch.
class Database {
public:
    // The newest schema this code knows.
    static constexpr int kSchemaVersion = 4;
    // SQLite's application_id of the service's database ("WSv1").
    static constexpr std::int32_t kApplicationId = 0x57537631;

    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Exec(std::string_view sql);
    int SchemaVersion();
    // Changes when another connection commits to the same file (SQLite's data_version).
    std::int64_t DataVersion();
    sqlite3* handle() const { return db_; }
    const std::string& path() const { return path_; }

private:
    // Throws DatabaseError unless the file is one this service may write (see above).
    void Recognise();
    void Migrate();

    sqlite3* db_ = nullptr;
    std::string path_;
};

// BEGIN IMMEDIATE on construction; Commit() makes it durable; going out of scope without it
// rolls everything back, so a failed request writes nothing.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Database& db_;
    bool done_ = false;
};

}  // namespace server
