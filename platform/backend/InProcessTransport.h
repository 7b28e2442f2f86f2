#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "server/BackendService.h"
#include "server/ErrorCode.h"

#include "platform/backend/IBackendTransport.h"

namespace platform::backend {

// Calls the service library directly, in the service's JSON form, so the same records and
// checks run as over a network. Scriptable for tests and scenarios:
// - latency per request (simulated real seconds from send to answer);
// - a forced error for the next N calls of a named request (the call never reaches the
//   service);
// - held answers, released one by one by request name, to choose the answer order;
// - offline: every call fails as NetworkError without reaching the service. The device's
//   reachability (Application::internetReachability) being NotReachable counts as offline.
// An answer is handed over in a frame after the one it was sent in, once its latency has
// passed on the engine's simulated real clock.
class InProcessTransport : public IBackendTransport {
public:
    // Seconds every answer takes unless a request has its own latency.
    static constexpr double kDefaultLatency = 0.05;

    explicit InProcessTransport(std::shared_ptr<server::BackendService> service);

    void Send(TransportCall call) override;
    std::vector<TransportReply> Poll() override;
    std::size_t Pending() const override;

    void SetOffline(bool offline) { offline_ = offline; }
    bool offline() const;
    void SetDefaultLatency(double seconds) { defaultLatency_ = seconds; }
    // A negative value goes back to the default latency.
    void SetLatency(const std::string& request, double seconds);
    // The next `count` calls of `request` fail with `error`; a count of 0 stops forcing.
    void FailNext(const std::string& request, int count = 1,
                  server::ErrorCode error = server::ErrorCode::ServiceUnavailable);
    // While holding, answers wait until released (or until holding stops, which releases all).
    void SetHoldAnswers(bool hold);
    // Releases the oldest held answer of `request`; false when none is held.
    bool ReleaseHeld(const std::string& request);
    std::size_t HeldCount() const;
    // The country the connection appears to come from, recorded by the service at login.
    void SetOriginCountry(std::optional<std::string> country) {
        originCountry_ = std::move(country);
    }

    server::BackendService& service() { return *service_; }

    // Whether `request` names a request of the service.
    static bool IsRequestName(const std::string& request);

private:
    struct InFlight {
        TransportReply reply;
        std::string request;
        double readyAt = 0.0;
        long long sentFrame = 0;
        // Ties of readyAt leave in this order: sending, or releasing a held answer, takes the next.
        std::uint64_t order = 0;
        bool held = false;
    };
    struct Forced {
        int count = 0;
        server::ErrorCode error = server::ErrorCode::ServiceUnavailable;
    };

    std::shared_ptr<server::BackendService> service_;
    std::deque<InFlight> inFlight_;
    std::map<std::string, double> latency_;
    std::map<std::string, Forced> forced_;
    std::optional<std::string> originCountry_;
    double defaultLatency_ = kDefaultLatency;
    bool offline_ = false;
    bool hold_ = false;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace platform::backend
