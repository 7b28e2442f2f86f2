#include "platform/backend/HttpTransport.h"

#include <algorithm>
#include <set>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <poll.h>
#include <sys/socket.h>

#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/json/BoundedJson.h"

namespace platform::backend {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

nlohmann::json Failure(const std::string& code, const std::string& message) {
    return {{"error", code}, {"message", message}};
}

std::chrono::steady_clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

bool DeviceOffline() {
    return engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
}

}  // namespace

std::optional<HttpTransport::Options> HttpTransport::ParseUrl(const std::string& url) {
    constexpr std::string_view kScheme = "http://";
    if (url.compare(0, kScheme.size(), kScheme) != 0) {
        return std::nullopt;
    }
    std::string rest = url.substr(kScheme.size());
    if (!rest.empty() && rest.back() == '/') {
        rest.pop_back();
    }
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0 || rest.find('/') != std::string::npos) {
        return std::nullopt;
    }
    Options options;
    options.host = rest.substr(0, colon);
    options.port = rest.substr(colon + 1);
    if (options.host.front() == '[' && options.host.back() == ']') {
        options.host = options.host.substr(1, options.host.size() - 2);
    }
    if (options.host.empty() || options.port.empty() || options.port.size() > 5 ||
        options.port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(options.port) == 0 || std::stoul(options.port) > 65535) {
        return std::nullopt;
    }
    return options;
}

bool HttpTransport::IsIdempotent(const std::string& request) {
    static const std::set<std::string> reads = {
        "leaderboard",   "leaderboardAroundPlayer", "titleData",      "playerProfile",
        "publisherData", "contentDownloadUrl",      "downloadContent"};
    return reads.count(request) > 0;
}

HttpTransport::HttpTransport(Options options) : options_(std::move(options)) {
    worker_ = std::thread([this] { Work(); });
}

HttpTransport::~HttpTransport() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    halt_.store(true);
    io_.stop();
    worker_.join();
}

// [SECTION] Main thread

void HttpTransport::Send(TransportCall call) {
    Flight flight;
    flight.reply.id = call.id;
    flight.sentFrame = engine::Time::frameCount();
    flight.readyAt = engine::Time::realtimeSinceStartupAsDouble() + options_.latency;
    std::lock_guard lock(mutex_);
    flight.order = nextOrder_++;
    if (DeviceOffline()) {
        flight.reply.body = Failure("NetworkError", "no network connection");
        flight.arrived = nextArrival_++;
        flights_.emplace(call.id, std::move(flight));
        return;
    }
    flights_.emplace(call.id, std::move(flight));
    queue_.push_back(std::move(call));
    wake_.notify_one();
}

std::vector<TransportReply> HttpTransport::Poll() {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    const long long frame = engine::Time::frameCount();
    std::unique_lock lock(mutex_);
    const auto due = [&](const Flight& flight) {
        return flight.sentFrame < frame && (!options_.paced || flight.readyAt <= now);
    };
    if (options_.paced) {
        // Every attempt of a call is bounded, so this wait is too.
        const double budget =
            (options_.timeoutSeconds + options_.backoffSeconds * 4) * (options_.readRetries + 1) +
            1.0;
        const auto deadline = std::chrono::steady_clock::now() + Seconds(budget);
        arrived_.wait_until(lock, deadline, [&] {
            return std::none_of(flights_.begin(), flights_.end(), [&](const auto& entry) {
                return due(entry.second) && entry.second.arrived == 0;
            });
        });
    }
    std::vector<Flight*> ready;
    for (auto& [id, flight] : flights_) {
        if (due(flight) && flight.arrived != 0) {
            ready.push_back(&flight);
        }
    }
    // Paced: in the order they fall due, as in process; otherwise as they arrived.
    std::sort(ready.begin(), ready.end(), [this](const Flight* a, const Flight* b) {
        if (options_.paced) {
            return a->readyAt != b->readyAt ? a->readyAt < b->readyAt : a->order < b->order;
        }
        return a->arrived < b->arrived;
    });
    std::vector<TransportReply> replies;
    replies.reserve(ready.size());
    for (Flight* flight : ready) {
        const std::uint64_t id = flight->reply.id;
        replies.push_back(std::move(flight->reply));
        flights_.erase(id);
    }
    return replies;
}

std::size_t HttpTransport::Pending() const {
    std::lock_guard lock(mutex_);
    return flights_.size();
}

// [SECTION] Background thread

void HttpTransport::Work() {
    for (;;) {
        TransportCall call;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) {
                return;
            }
            call = std::move(queue_.front());
            queue_.pop_front();
        }
        Finish(call.id, Exchange(call));
    }
}

void HttpTransport::Finish(std::uint64_t id, TransportReply reply) {
    {
        std::lock_guard lock(mutex_);
        const auto found = flights_.find(id);
        if (found == flights_.end()) {
            return;
        }
        reply.id = id;
        found->second.reply = std::move(reply);
        found->second.arrived = nextArrival_++;
    }
    arrived_.notify_all();
}

TransportReply HttpTransport::Exchange(const TransportCall& call) {
    TransportReply reply;
    if (std::chrono::steady_clock::now() < offlineUntil_) {
        reply.body = Failure("NetworkError", "the service cannot be reached");
        return reply;
    }
    const int attempts = IsIdempotent(call.request) ? 1 + std::max(0, options_.readRetries) : 1;
    double pause = options_.backoffSeconds;
    std::string failure;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) {
            std::unique_lock lock(mutex_);
            if (wake_.wait_for(lock, Seconds(pause), [this] { return stop_; })) {
                break;
            }
            pause *= 3;
        }
        reply = TransportReply{};
        if (Attempt(call, reply, failure)) {
            const bool busy = !reply.ok && reply.body.value("error", "") == "ServiceUnavailable";
            if (!busy || attempt + 1 == attempts) {
                return reply;
            }
        }
    }
    TransportReply failed;
    if (!failure.empty()) {
        failed.body = Failure("NetworkError", failure);
    } else {
        failed = std::move(reply);
    }
    return failed;
}

void HttpTransport::RunIo() {
    io_.restart();
    if (halt_.load()) {
        return;
    }
    io_.run();
}

void HttpTransport::Disconnect() {
    if (stream_) {
        beast::error_code ignored;
        stream_->socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_->close();
        stream_.reset();
    }
}

bool HttpTransport::Connect(std::string& failure) {
    if (stream_) {
        // A kept connection the service has closed meanwhile reads as readable with nothing
        // (or an error) to read: start a new one instead of losing the request on it.
        pollfd check{stream_->socket().native_handle(), POLLIN, 0};
        char byte;
        if (::poll(&check, 1, 0) == 0 ||
            (::recv(check.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0)) {
            return true;
        }
        Disconnect();
    }
    beast::error_code error = net::error::timed_out;
    tcp::resolver resolver(io_);
    tcp::resolver::results_type endpoints;
    resolver.async_resolve(options_.host, options_.port,
                           [&](beast::error_code e, tcp::resolver::results_type results) {
                               error = e;
                               endpoints = std::move(results);
                           });
    RunIo();
    if (error) {
        failure = "cannot resolve " + options_.host + ": " + error.message();
        offlineUntil_ = std::chrono::steady_clock::now() + Seconds(options_.offlineSeconds);
        return false;
    }
    stream_.emplace(io_);
    stream_->expires_after(Seconds(options_.timeoutSeconds));
    error = net::error::timed_out;
    stream_->async_connect(endpoints,
                           [&](beast::error_code e, const tcp::endpoint&) { error = e; });
    RunIo();
    if (error) {
        failure = "cannot reach the service at " + options_.host + ":" + options_.port + ": " +
                  error.message();
        stream_.reset();
        offlineUntil_ = std::chrono::steady_clock::now() + Seconds(options_.offlineSeconds);
        return false;
    }
    stream_->socket().set_option(tcp::no_delay(true), error);
    return true;
}

bool HttpTransport::Attempt(const TransportCall& call, TransportReply& reply,
                            std::string& failure) {
    if (!Connect(failure)) {
        return false;
    }
    bhttp::request<bhttp::string_body> request(bhttp::verb::post, "/v1/" + call.request, 11);
    request.set(bhttp::field::host, options_.host + ":" + options_.port);
    request.set(bhttp::field::content_type, "application/json");
    if (!call.ticket.empty()) {
        request.set(bhttp::field::authorization, "Bearer " + call.ticket);
    }
    request.keep_alive(true);
    request.body() = call.body;
    request.prepare_payload();

    stream_->expires_after(Seconds(options_.timeoutSeconds));
    beast::error_code error = net::error::timed_out;
    bhttp::async_write(*stream_, request, [&](beast::error_code e, std::size_t) { error = e; });
    RunIo();
    beast::flat_buffer buffer;
    bhttp::response_parser<bhttp::string_body> parser;
    parser.body_limit(16 * 1024 * 1024);
    if (!error) {
        error = net::error::timed_out;
        bhttp::async_read(*stream_, buffer, parser,
                          [&](beast::error_code e, std::size_t) { error = e; });
        RunIo();
    }
    if (error) {
        failure = "no answer from the service (" + call.request + "): " + error.message();
        Disconnect();
        return false;
    }
    const auto& response = parser.get();
    if (!response.keep_alive()) {
        Disconnect();
    }
    const int status = static_cast<int>(response.result_int());
    // An answer nested past the bounded reader's depth reads as no answer at all.
    auto body = platform::json::BoundedJson::Parse(response.body(), nullptr, false);
    if (status >= 200 && status < 300 && body.is_object()) {
        reply.ok = true;
        reply.body = std::move(body);
    } else if (body.is_object() && body.contains("error") && body["error"].is_string()) {
        reply.body = std::move(body);
    } else {
        reply.body =
            Failure("ServiceUnavailable", "the service answered HTTP " + std::to_string(status) +
                                              " without a readable answer");
    }
    failure.clear();
    return true;
}

}  // namespace platform::backend
