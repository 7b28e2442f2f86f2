/*
 * Brackets a scope's writes between BEGIN IMMEDIATE and either COMMIT or a rollback.
 */
#include "server/Transaction.h"

#include <sqlite3.h>

#include "server/Database.h"

namespace server {

Transaction::Transaction(Database& db) : db_(db) {
    Statement(db_, "BEGIN IMMEDIATE").Run();
}

Transaction::~Transaction() {
    if (!done_) {
        db_.Rollback();
    }
}

void Transaction::Commit() {
    Statement(db_, "COMMIT").Run();
    // Set last, so a COMMIT that throws still ends in the rollback.
    done_ = true;
}

}  // namespace server
