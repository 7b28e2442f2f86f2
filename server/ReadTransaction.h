#pragma once

namespace server {

class Database;

// One snapshot for all the reads of a request: a deferred BEGIN on construction, ended on
// destruction. Every statement inside sees the same committed state, and the connection
// takes its read lock once instead of once per statement. Inside a write Transaction (or
// another ReadTransaction) it does nothing.
class ReadTransaction {
public:
    explicit ReadTransaction(Database& db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Database& db_;
    bool began_ = false;
};

}  // namespace server
