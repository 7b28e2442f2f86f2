/*
 * Runs SQL through compiled statements that are reused. The constructor takes one from the
 * Database's cache or prepares it, callers bind values and step through rows, and the destructor
 * hands it back under the same SQL text. Column reads are valid only while Step's last answer was
 * true.
 */
#include "server/Statement.h"

#include <sqlite3.h>

#include "server/Database.h"

namespace server {

Statement::Statement(Database& db, std::string_view sql) : db_(db), sql_(sql) {
    stmt_ = db.TakePrepared(sql_);
    if (stmt_ != nullptr) {
        return;
    }
    if (sqlite3_prepare_v2(db.handle(), sql_.data(), static_cast<int>(sql_.size()), &stmt_,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        throw DatabaseError(std::string("cannot prepare statement: ") +
                            sqlite3_errmsg(db.handle()));
    }
}

Statement::~Statement() {
    if (stmt_ == nullptr) {
        return;
    }
    // A reset alone keeps the bound values, so they are cleared too; otherwise the next user of
    // this SQL could run with old parameters.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    db_.KeepPrepared(sql_, stmt_);
}

Statement& Statement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before Step.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::BindBlob(int index, const void* data, std::size_t size) {
    // A null pointer would bind SQL NULL, so an empty blob passes a non-null pointer with length
    // 0.
    sqlite3_bind_blob(stmt_, index, size == 0 ? "" : data, static_cast<int>(size),
                      SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::BindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    throw DatabaseError(std::string("statement failed: ") + sqlite3_errmsg(db_.handle()));
}

void Statement::Run() {
    while (Step()) {
    }
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::Text(int column) const {
    const auto* text = sqlite3_column_text(stmt_, column);
    // The size is read after the text because sqlite3_column_text may convert the value, which
    // changes its byte count. SQL NULL comes back as an empty string; IsNull tells the two apart.
    const int size = sqlite3_column_bytes(stmt_, column);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), size);
}

std::vector<std::uint8_t> Statement::Blob(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return data == nullptr ? std::vector<std::uint8_t>()
                           : std::vector<std::uint8_t>(data, data + size);
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

}  // namespace server
