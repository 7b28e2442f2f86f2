#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/DatabaseError.h"
#include "server/ReadTransaction.h"
#include "server/Statement.h"
#include "server/Transaction.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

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
    static constexpr int kSchemaVersion = 5;
    // SQLite's application_id of the service's database ("WSv1").
    static constexpr std::int32_t kApplicationId = 0x57537631;

    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Exec(std::string_view sql);
    // Ends the open transaction, never throwing (destructors call it): a kept statement, as
    // ending each read request's snapshot must not parse SQL anew.
    void Rollback() noexcept;
    int SchemaVersion();
    // Changes when another connection commits to the same file (SQLite's data_version).
    std::int64_t DataVersion();
    sqlite3* handle() const { return db_; }
    const std::string& path() const { return path_; }

    // The statement cache (Statement's use): a compiled statement for `sql`, or null.
    sqlite3_stmt* TakePrepared(const std::string& sql);
    // Hands a reset statement back; finalises it when the cache is full.
    void KeepPrepared(const std::string& sql, sqlite3_stmt* statement);

private:
    // Throws DatabaseError unless the file is one this service may write (see above).
    void Recognise();
    void Migrate();
    void Close();

    // Distinct statements kept; a service uses a few dozen, so this bound is never reached
    // unless SQL text is built at run time.
    static constexpr std::size_t kMaxPrepared = 256;

    sqlite3* db_ = nullptr;
    std::string path_;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> prepared_;
    std::size_t preparedCount_ = 0;
};

}  // namespace server
