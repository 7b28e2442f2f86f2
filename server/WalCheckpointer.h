#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace server {

class Database;

// Copies a WAL database's log back into the file on a thread and connection of its own, so
// no request pays for a checkpoint (its writes and flushes to disk took a write that
// crossed SQLite's automatic threshold from microseconds to milliseconds). The request
// connection stops checkpointing automatically while this runs; a passive checkpoint never
// blocks readers or writers, and the last connection to close checkpoints what is left.
class WalCheckpointer {
public:
    // Does nothing for a memory database.
    explicit WalCheckpointer(Database& db);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

private:
    void Run(const std::string& path);

    Database& db_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace server
