#include "server/WalCheckpointer.h"

#include <chrono>

#include <sqlite3.h>

#include "server/Database.h"

namespace server {

namespace {

// How often the log is copied back: often enough that it stays a few megabytes under a
// steady write load.
constexpr auto kInterval = std::chrono::milliseconds(250);

}  // namespace

WalCheckpointer::WalCheckpointer(Database& db) : db_(db) {
    const std::string& path = db_.path();
    if (path == ":memory:" || path.rfind("file:", 0) == 0) {
        return;
    }
    sqlite3_wal_autocheckpoint(db_.handle(), 0);
    thread_ = std::thread([this, path] { Run(path); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
        // Back to SQLite's own checkpoints for whatever the connection still writes.
        sqlite3_wal_autocheckpoint(db_.handle(), 1000);
    }
}

void WalCheckpointer::Run(const std::string& path) {
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(connection);
        // Without its own connection it cannot help; let the request connection do it.
        sqlite3_wal_autocheckpoint(db_.handle(), 1000);
        return;
    }
    sqlite3_wal_autocheckpoint(connection, 0);
    std::unique_lock<std::mutex> guard(lock_);
    while (!wake_.wait_for(guard, kInterval, [this] { return stop_; })) {
        guard.unlock();
        // Busy or not, the next round tries again; a passive checkpoint never waits.
        sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        guard.lock();
    }
    sqlite3_close(connection);
}

}  // namespace server
