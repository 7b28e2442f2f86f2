#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/BackendService.h"

namespace server::http {

// The one way into the backend library from the worker threads. A service is not
// thread-safe, so each call takes one of the gate's services for itself: with one service
// (SQLite, one writer) calls go through one at a time; with one per worker (PostgreSQL, each
// on its own connection) they run side by side. Close() ends the services (closing their
// stores) once no call is running; calls after it answer ServiceUnavailable.
class ServiceGate {
public:
    // At least one service; all over the same store, with the same rules.
    explicit ServiceGate(std::vector<std::unique_ptr<BackendService>> services);

    struct Answer {
        BackendService::JsonReply reply;
        // Seconds spent waiting for a service and in it.
        double seconds = 0.0;
    };
    Answer Handle(std::string_view request, const std::string& ticket, std::string_view body,
                  const std::string& originAddress);
    // Whether the service is open (not yet closed).
    bool Healthy();
    void Close();
    std::size_t size() const { return size_; }

private:
    std::mutex mutex_;
    std::condition_variable returned_;
    std::size_t size_;
    // The services no call holds now.
    std::vector<std::unique_ptr<BackendService>> idle_;
    bool closed_ = false;
};

}  // namespace server::http
