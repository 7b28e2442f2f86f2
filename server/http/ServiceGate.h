#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "server/BackendService.h"

namespace server::http {

// The one way into the backend library from the worker threads: the library is not
// thread-safe, so calls go through one at a time. Close() ends the service (closing its store)
// once no call is running; calls after it answer ServiceUnavailable.
class ServiceGate {
public:
    explicit ServiceGate(std::unique_ptr<BackendService> service) : service_(std::move(service)) {}

    struct Answer {
        BackendService::JsonReply reply;
        // Seconds spent waiting for the store and in it.
        double seconds = 0.0;
    };
    Answer Handle(std::string_view request, const std::string& ticket, std::string_view body,
                  const std::string& originAddress);
    // Whether the service is open (not yet closed).
    bool Healthy();
    void Close();

private:
    std::mutex mutex_;
    std::unique_ptr<BackendService> service_;
};

}  // namespace server::http
