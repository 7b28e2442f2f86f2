/*
 * Adds up requests, store time and refused connections as they are reported, and writes the totals
 * out as one page of Prometheus text. One mutex guards the maps and the store totals, so a page
 * never shows a request in one table but not yet in the other. Open connections are an atomic
 * outside that lock, so their gauge may come from a slightly different moment. Rendering resets
 * nothing; rates come from comparing two pages.
 */
#include "server/http/ServiceMetrics.h"

#include <algorithm>
#include <sstream>

#include "server/BackendService.h"

namespace server::http {

namespace {

// A request with an unlisted name still counts, under the shared label. A new endpoint that is not
// in RequestNames has to be added here to get a label of its own.
std::string Label(const std::string& request) {
    const auto& names = BackendService::RequestNames();
    if (request == "health" || request == "metrics" || request == "transport" ||
        std::find(names.begin(), names.end(), request) != names.end()) {
        return request;
    }
    return "unknown";
}

}  // namespace

void ServiceMetrics::CountRequest(const std::string& request, int status, double seconds) {
    // The name search runs before the lock is taken, so other threads do not wait for it.
    const std::string label = Label(request);
    std::lock_guard lock(mutex_);
    ++requests_[{label, status}];
    Histogram& histogram = latency_[label];
    // Buckets are cumulative, as Prometheus expects: a request of 0.003 s raises the nine buckets
    // from 0.005 to 2.5, while one of 3 s raises none and shows only in the count.
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        if (seconds <= kBuckets[i]) {
            ++histogram.buckets[i];
        }
    }
    ++histogram.count;
    histogram.sum += seconds;
}

void ServiceMetrics::CountStore(double seconds) {
    std::lock_guard lock(mutex_);
    ++storeCalls_;
    storeSeconds_ += seconds;
}

void ServiceMetrics::CountRefusedConnection(const std::string& reason) {
    std::lock_guard lock(mutex_);
    ++refused_[reason];
}

std::string ServiceMetrics::Render() const {
    std::ostringstream out;
    // The default of six digits would round a growing sum, printing 12345.678 as 12345.7.
    out.precision(9);
    std::lock_guard lock(mutex_);
    out << "# HELP waveshot_requests_total Requests answered, by request name and HTTP status.\n"
           "# TYPE waveshot_requests_total counter\n";
    for (const auto& [key, count] : requests_) {
        out << "waveshot_requests_total{request=\"" << key.first << "\",status=\"" << key.second
            << "\"} " << count << "\n";
    }
    out << "# HELP waveshot_request_duration_seconds Time from a whole request read to its "
           "answer ready.\n"
           "# TYPE waveshot_request_duration_seconds histogram\n";
    for (const auto& [request, histogram] : latency_) {
        for (std::size_t i = 0; i < kBuckets.size(); ++i) {
            out << "waveshot_request_duration_seconds_bucket{request=\"" << request << "\",le=\""
                << kBuckets[i] << "\"} " << histogram.buckets[i] << "\n";
        }
        // The +Inf bucket is the count itself, so it takes in requests slower than the last bound.
        out << "waveshot_request_duration_seconds_bucket{request=\"" << request
            << "\",le=\"+Inf\"} " << histogram.count << "\n";
        out << "waveshot_request_duration_seconds_sum{request=\"" << request << "\"} "
            << histogram.sum << "\n";
        out << "waveshot_request_duration_seconds_count{request=\"" << request << "\"} "
            << histogram.count << "\n";
    }
    out << "# HELP waveshot_open_connections Connections open now.\n"
           "# TYPE waveshot_open_connections gauge\n"
        << "waveshot_open_connections " << open_.load() << "\n";
    out << "# HELP waveshot_refused_connections_total Connections refused, by reason.\n"
           "# TYPE waveshot_refused_connections_total counter\n";
    for (const auto& [reason, count] : refused_) {
        out << "waveshot_refused_connections_total{reason=\"" << reason << "\"} " << count << "\n";
    }
    out << "# HELP waveshot_store_seconds_total Time spent in the store (requests and waiting "
           "for it).\n"
           "# TYPE waveshot_store_seconds_total counter\n"
        << "waveshot_store_seconds_total " << storeSeconds_ << "\n"
        << "# HELP waveshot_store_calls_total Requests run on the store.\n"
           "# TYPE waveshot_store_calls_total counter\n"
        << "waveshot_store_calls_total " << storeCalls_ << "\n";
    return out.str();
}

}  // namespace server::http
