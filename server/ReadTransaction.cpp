#include "server/ReadTransaction.h"

#include <sqlite3.h>

#include "server/Database.h"

namespace server {

ReadTransaction::ReadTransaction(Database& db) : db_(db) {
    if (sqlite3_get_autocommit(db_.handle()) != 0) {
        Statement(db_, "BEGIN").Run();
        began_ = true;
    }
}

ReadTransaction::~ReadTransaction() {
    // Nothing was written, so ending it cannot lose anything; ROLLBACK also ends a read that
    // an error left half way.
    if (began_ && sqlite3_get_autocommit(db_.handle()) == 0) {
        db_.Rollback();
    }
}

}  // namespace server
