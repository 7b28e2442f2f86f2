#pragma once

namespace server {

class Database;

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
