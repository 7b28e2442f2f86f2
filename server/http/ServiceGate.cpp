/*
 * Hands the backend services out to calling threads, one service per call, and takes them back
 * afterwards. Handle() waits for an idle service, runs the request outside the lock and returns
 * the service even when the call throws. Close() shares the mutex and condition variable with it:
 * it turns waiting callers away, then waits until every service is back before destroying them.
 */
#include "server/http/ServiceGate.h"

#include <chrono>
#include <stdexcept>

namespace server::http {

// size_ is declared before idle_ and so is read before the move empties the vector; the other
// order would lose the count Close() waits for.
ServiceGate::ServiceGate(std::vector<std::unique_ptr<BackendService>> services)
    : size_(services.size()), idle_(std::move(services)) {
    if (idle_.empty()) {
        throw std::invalid_argument("a service gate needs at least one service");
    }
}

ServiceGate::Answer ServiceGate::Handle(std::string_view request, const std::string& ticket,
                                        std::string_view body, const std::string& originAddress) {
    const auto start = std::chrono::steady_clock::now();
    Answer answer;
    std::unique_ptr<BackendService> service;
    {
        std::unique_lock lock(mutex_);
        // Being closed ends the wait as well and takes precedence over idle services; the pointer
        // then stays null, which selects the ServiceUnavailable answer.
        returned_.wait(lock, [this] { return closed_ || !idle_.empty(); });
        if (!closed_) {
            service = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    if (!service) {
        answer.reply = {false,
                        {{"error", "ServiceUnavailable"}, {"message", "the service is stopping"}}};
    } else {
        // Given back however the call ends, so the gate never runs short of services and
        // Close() never waits for one that is gone.
        struct GiveBack {
            ServiceGate& gate;
            std::unique_ptr<BackendService>& service;
            ~GiveBack() {
                {
                    std::lock_guard lock(gate.mutex_);
                    gate.idle_.push_back(std::move(service));
                }
                // Callers and Close() wait on the same condition, so waking just one thread could
                // pick one whose condition is still false and leave the other asleep.
                gate.returned_.notify_all();
            }
        } giveBack{*this, service};
        answer.reply = service->Handle(request, ticket, body, std::nullopt, originAddress);
    }
    answer.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return answer;
}

bool ServiceGate::Healthy() {
    std::lock_guard lock(mutex_);
    return !closed_;
}

void ServiceGate::Close() {
    std::vector<std::unique_ptr<BackendService>> services;
    {
        std::unique_lock lock(mutex_);
        closed_ = true;
        returned_.notify_all();
        // With 3 services and one call running, 2 are idle and this waits for the third. The wait
        // releases the mutex, which lets that call give its service back.
        returned_.wait(lock, [this] { return idle_.size() == size_; });
        services = std::move(idle_);
        idle_.clear();
    }
    // The stores close outside the lock; Healthy() answers meanwhile.
    services.clear();
}

}  // namespace server::http
