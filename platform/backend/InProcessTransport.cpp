/*
 * Answers requests from a service in the same process while imitating network delay, failure and
 * reordering. Send settles the outcome at once and queues the finished reply; Poll hands it over
 * when its frame, latency and hold conditions are met. The service's state therefore changes in
 * sending order, even when answers arrive in another order.
 */
#include "platform/backend/InProcessTransport.h"

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/Time.h"

namespace platform::backend {

namespace {

nlohmann::json ErrorBody(server::ErrorCode code, const std::string& message) {
    return {{"error", server::ErrorCodeName(code)}, {"message", message}};
}

}  // namespace

InProcessTransport::InProcessTransport(std::shared_ptr<server::BackendService> service)
    : service_(std::move(service)) {}

// Either source is enough: SetOffline(false) does not bring the transport online while the device
// is unreachable.
bool InProcessTransport::offline() const {
    return offline_ ||
           engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
}

bool InProcessTransport::IsRequestName(const std::string& request) {
    const auto& names = server::BackendService::RequestNames();
    return std::find(names.begin(), names.end(), request) != names.end();
}

// Zero is a real setting, not a removal, though such an answer still waits for the next frame.
void InProcessTransport::SetLatency(const std::string& request, double seconds) {
    if (seconds < 0.0) {
        latency_.erase(request);
    } else {
        latency_[request] = seconds;
    }
}

// A new count replaces the remaining one instead of adding to it.
void InProcessTransport::FailNext(const std::string& request, int count, server::ErrorCode error) {
    if (count <= 0) {
        forced_.erase(request);
    } else {
        forced_[request] = Forced{count, error};
    }
}

void InProcessTransport::Send(TransportCall call) {
    InFlight flight;
    flight.request = call.request;
    flight.reply.id = call.id;
    flight.sentFrame = engine::Time::frameCount();
    const auto latency = latency_.find(call.request);
    // Latency and hold state are fixed at sending, so later latency changes leave this call alone.
    // With the default 0.05, a call sent at 2.0 is ready at 2.05.
    flight.readyAt = engine::Time::realtimeSinceStartupAsDouble() +
                     (latency != latency_.end() ? latency->second : defaultLatency_);
    flight.held = hold_;
    flight.order = nextOrder_++;

    auto forced = forced_.find(call.request);
    // Offline is tested first, so calls made offline do not use up forced failures.
    if (offline()) {
        flight.reply.body = ErrorBody(server::ErrorCode::NetworkError, "no network connection");
    } else if (forced != forced_.end()) {
        flight.reply.body = ErrorBody(forced->second.error, "forced failure of " + call.request);
        // With a count of 2, the first call leaves 1, the second reaches 0 and removes the entry,
        // and the third goes to the service.
        if (--forced->second.count <= 0) {
            forced_.erase(forced);
        }
    } else {
        auto reply = service_->Handle(call.request, call.ticket, call.body, originCountry_);
        flight.reply.ok = reply.ok;
        flight.reply.body = std::move(reply.body);
    }
    inFlight_.push_back(std::move(flight));
}

std::vector<TransportReply> InProcessTransport::Poll() {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    const long long frame = engine::Time::frameCount();
    // Ready answers leave in the order they become ready (sent order among equals).
    std::vector<std::size_t> ready;
    for (std::size_t i = 0; i < inFlight_.size(); ++i) {
        const auto& flight = inFlight_[i];
        if (!flight.held && flight.readyAt <= now && flight.sentFrame < frame) {
            ready.push_back(i);
        }
    }
    // Sorts indices, leaving the queue itself in place. A reply ready at 2.01 leaves before one
    // ready at 2.05, even if it was sent later.
    std::stable_sort(ready.begin(), ready.end(), [this](std::size_t a, std::size_t b) {
        const auto& x = inFlight_[a];
        const auto& y = inFlight_[b];
        return x.readyAt != y.readyAt ? x.readyAt < y.readyAt : x.order < y.order;
    });
    std::vector<TransportReply> replies;
    replies.reserve(ready.size());
    for (const std::size_t i : ready) {
        replies.push_back(std::move(inFlight_[i].reply));
    }
    // Erasing from the highest index down keeps the remaining indices valid. For 3 and 1, removing
    // 1 first would shift the reply at 3 to position 2.
    std::sort(ready.begin(), ready.end());
    for (auto it = ready.rbegin(); it != ready.rend(); ++it) {
        inFlight_.erase(inFlight_.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    return replies;
}

std::size_t InProcessTransport::Pending() const {
    return inFlight_.size();
}

void InProcessTransport::SetHoldAnswers(bool hold) {
    hold_ = hold;
    // Releasing everything keeps each readyAt, so unfinished latency still applies. Turning
    // holding on affects only calls sent afterwards.
    if (!hold) {
        for (auto& flight : inFlight_) {
            flight.held = false;
        }
    }
}

bool InProcessTransport::ReleaseHeld(const std::string& request) {
    // New calls join at the back, so the first match is the oldest one sent.
    for (auto& flight : inFlight_) {
        if (flight.held && flight.request == request) {
            flight.held = false;
            // Released answers queue behind answers released before them.
            flight.readyAt = std::max(flight.readyAt, engine::Time::realtimeSinceStartupAsDouble());
            flight.order = nextOrder_++;
            return true;
        }
    }
    return false;
}

std::size_t InProcessTransport::HeldCount() const {
    return static_cast<std::size_t>(
        std::count_if(inFlight_.begin(), inFlight_.end(), [](const auto& f) { return f.held; }));
}

}  // namespace platform::backend
