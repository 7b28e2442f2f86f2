#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace server::http {

// What /metrics shows, in the Prometheus text format: requests by name and status, a latency
// histogram per request name, open connections, refused connections by reason, and the time
// spent in the store. Thread-safe. Request names outside the service's own are counted as
// "unknown", so outside input cannot grow the tables.
class ServiceMetrics {
public:
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,   0.5,   1.0,  2.5};

    void CountRequest(const std::string& request, int status, double seconds);
    void CountStore(double seconds);
    void CountRefusedConnection(const std::string& reason);
    void ConnectionOpened() { ++open_; }
    void ConnectionClosed() { --open_; }
    long long openConnections() const { return open_.load(); }

    std::string Render() const;

private:
    struct Histogram {
        std::array<std::uint64_t, kBuckets.size()> buckets{};
        std::uint64_t count = 0;
        double sum = 0.0;
    };

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::uint64_t> requests_;
    std::map<std::string, Histogram> latency_;
    std::map<std::string, std::uint64_t> refused_;
    std::uint64_t storeCalls_ = 0;
    double storeSeconds_ = 0.0;
    std::atomic<long long> open_{0};
};

}  // namespace server::http
