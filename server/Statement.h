#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace server {

class Database;

// One prepared statement. Values are always bound, never pasted into the SQL text.
// The compiled form is kept by the Database and handed out again for the same SQL, so a
// request pays for parsing and planning only the first time; going out of scope resets it,
// which also ends the read it had open.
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
    std::string sql_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace server
