/*
 * Sends backend calls as HTTP/1.1 POST requests over one kept connection and hands the answers
 * back on the main thread. Send records a flight and queues the call; the worker runs Work,
 * Exchange and Attempt on one call at a time, and Finish stores the reply in the flight until Poll
 * takes it out. The mutex guards the flights, the queue, the counters and the stop flag. The
 * streams and the offline deadline are used by the worker alone, without the lock. The destructor
 * reaches into the worker's I/O only to stop it.
 */
#include "platform/backend/HttpTransport.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/json/BoundedJson.h"

namespace platform::backend {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = net::ip::tcp;

namespace {

// Uses the same "error" and "message" members as the service's error bodies, so callers read local
// and remote failures alike.
nlohmann::json Failure(const std::string& code, const std::string& message) {
    return {{"error", code}, {"message", message}};
}

// Fractions survive down to the clock's tick: 0.25 becomes a quarter of a second, not zero.
std::chrono::steady_clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

bool DeviceOffline() {
    return engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
}

}  // namespace

// Wants scheme, host and port, with no path. After the scheme, "h:8443/" loses its slash and
// splits into host "h" and port "8443"; plain "h" gives nullopt because no default port is
// assumed.
std::optional<HttpTransport::Options> HttpTransport::ParseUrl(const std::string& url) {
    constexpr std::string_view kPlain = "http://";
    constexpr std::string_view kTls = "https://";
    const bool tls = url.compare(0, kTls.size(), kTls) == 0;
    if (!tls && url.compare(0, kPlain.size(), kPlain) != 0) {
        return std::nullopt;
    }
    const std::string_view kScheme = tls ? kTls : kPlain;
    std::string rest = url.substr(kScheme.size());
    // Drops one slash only; a second one stays in the text and makes the check below refuse it.
    if (!rest.empty() && rest.back() == '/') {
        rest.pop_back();
    }
    // The last colon separates the port, since a bracketed IPv6 host contains colons of its own. A
    // colon at position 0 means an empty host, which must be refused before front() and back() are
    // called.
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0 || rest.find('/') != std::string::npos) {
        return std::nullopt;
    }
    Options options;
    options.tls = tls;
    options.host = rest.substr(0, colon);
    options.port = rest.substr(colon + 1);
    // The resolver and the address parser take an IPv6 address without brackets. "[]" becomes
    // empty here and is refused below.
    if (options.host.front() == '[' && options.host.back() == ']') {
        options.host = options.host.substr(1, options.host.size() - 2);
    }
    // Length and digits are tested before std::stoul, which therefore sees one to five digits and
    // cannot throw. "0" and "70000" then fail on range.
    if (options.host.empty() || options.port.empty() || options.port.size() > 5 ||
        options.port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(options.port) == 0 || std::stoul(options.port) > 65535) {
        return std::nullopt;
    }
    return options;
}

// Requests that may be repeated because they only read. Any other name gets a single attempt: when
// its answer is lost, the service may already have carried it out.
bool HttpTransport::IsIdempotent(const std::string& request) {
    static const std::set<std::string> reads = {
        "leaderboard",   "leaderboardAroundPlayer", "titleData",      "playerProfile",
        "publisherData", "contentDownloadUrl",      "downloadContent"};
    return reads.count(request) > 0;
}

HttpTransport::HttpTransport(Options options) : options_(std::move(options)) {
    if (options_.tls) {
        tls_.emplace(ssl::context::tls_client);
        tls_->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                          ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                          ssl::context::no_tlsv1_1);
        // This checks the certificate chain only; Connect adds the check that the certificate
        // belongs to the host.
        tls_->set_verify_mode(ssl::verify_peer);
        beast::error_code error;
        if (options_.caFile.empty()) {
            tls_->set_default_verify_paths(error);
        } else {
            tls_->load_verify_file(options_.caFile, error);
        }
        // Throwing is possible here because the worker has not started, so there is no thread to
        // join.
        if (error) {
            throw std::runtime_error("cannot load the trusted certificate authorities" +
                                     (options_.caFile.empty() ? std::string(" of the system")
                                                              : " in " + options_.caFile) +
                                     ": " + error.message());
        }
    }
    // Started last, since the worker uses the options and the TLS context at once.
    worker_ = std::thread([this] { Work(); });
}

HttpTransport::~HttpTransport() {
    {
        // The flag changes under the lock so the worker cannot miss it between testing its
        // condition and going to sleep. The wake-up ends both the wait for calls and a pause
        // between attempts; calls still queued are dropped.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Must be set before io_.stop(), because RunIo clears a stop when it restarts the context and
    // then relies on this flag.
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
    // Taken under the lock, this number breaks ties between calls that fall due at the same time.
    flight.order = nextOrder_++;
    // The flight is answered at once and never queued, yet Poll still holds it back until a later
    // frame like any other.
    if (DeviceOffline()) {
        flight.reply.body = Failure("NetworkError", "no network connection");
        flight.arrived = nextArrival_++;
        flights_.emplace(call.id, std::move(flight));
        return;
    }
    // The flight is recorded before the call is queued, because Finish drops a reply that has no
    // flight.
    flights_.emplace(call.id, std::move(flight));
    queue_.push_back(std::move(call));
    wake_.notify_one();
}

std::vector<TransportReply> HttpTransport::Poll() {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    const long long frame = engine::Time::frameCount();
    std::unique_lock lock(mutex_);
    // A call sent in frame 10 is delivered in frame 11 at the earliest. With pacing its latency
    // must have passed as well.
    const auto due = [&](const Flight& flight) {
        return flight.sentFrame < frame && (!options_.paced || flight.readyAt <= now);
    };
    if (options_.paced) {
        // Every attempt of a call is bounded, so this wait is too.
        const double budget =
            (options_.timeoutSeconds + options_.backoffSeconds * 4) * (options_.readRetries + 1) +
            1.0;
        // With a timeout of 10, a backoff of 0.5 and 2 retries the budget is (10 + 2) * 3 + 1 = 37
        // seconds.
        const auto deadline = std::chrono::steady_clock::now() + Seconds(budget);
        // Blocks the main thread until every due flight has its answer; the lock is released
        // meanwhile so Finish can store it. Flights unanswered at the deadline stay for a later
        // Poll.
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
        // Copied first, since the reply is moved away and erasing destroys the flight that holds
        // it.
        const std::uint64_t id = flight->reply.id;
        replies.push_back(std::move(flight->reply));
        flights_.erase(id);
    }
    return replies;
}

// Counts calls queued, under way, and answered but not yet taken by Poll.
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
            // Stopping wins over calls that are still queued.
            if (stop_) {
                return;
            }
            call = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs without the lock, so Send and Poll are not held up by the network.
        Finish(call.id, Exchange(call));
    }
}

// Sets the id here because Exchange builds replies without one. A nonzero arrival number is what
// marks the flight as answered for Poll.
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
    // After a failed connection, calls fail immediately until this time instead of each waiting
    // for its own timeout. It is tested once per call, so retries of the call that met the failure
    // still try to connect.
    if (std::chrono::steady_clock::now() < offlineUntil_) {
        reply.body = Failure("NetworkError", "the service cannot be reached");
        return reply;
    }
    // With 2 retries a read gets 3 attempts; a negative setting counts as none.
    const int attempts = IsIdempotent(call.request) ? 1 + std::max(0, options_.readRetries) : 1;
    double pause = options_.backoffSeconds;
    std::string failure;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) {
            // Waiting on wake_ lets the destructor cut the pause short. Send may signal it too,
            // which does no harm: Work tests the queue before it sleeps. Pauses triple, for
            // example 0.5 and then 1.5 seconds.
            std::unique_lock lock(mutex_);
            if (wake_.wait_for(lock, Seconds(pause), [this] { return stop_; })) {
                break;
            }
            pause *= 3;
        }
        reply = TransportReply{};
        if (Attempt(call, reply, failure)) {
            // Attempt returns true for error answers as well. Only ServiceUnavailable is worth
            // repeating; other errors, and the last attempt's answer, go back as they are.
            const bool busy = !reply.ok && reply.body.value("error", "") == "ServiceUnavailable";
            if (!busy || attempt + 1 == attempts) {
                return reply;
            }
        }
    }
    TransportReply failed;
    // Reached when the last attempt got no answer or a pause was cut short. An empty failure text
    // means the latest attempt did get a busy answer, which is returned instead.
    if (!failure.empty()) {
        failed.body = Failure("NetworkError", failure);
    } else {
        failed = std::move(reply);
    }
    return failed;
}

void HttpTransport::RunIo() {
    // A context that ran out of work stays stopped until restarted. The halt flag is read after
    // the restart: a stop that came earlier was wiped out but the flag shows it, and a later one
    // ends run() itself.
    io_.restart();
    if (halt_.load()) {
        return;
    }
    io_.run();
}

// The TCP stream, beneath TLS if there is any, which carries the deadline and the socket. One of
// the two streams must exist.
beast::tcp_stream& HttpTransport::Lowest() {
    return tlsStream_ ? beast::get_lowest_layer(*tlsStream_) : *stream_;
}

void HttpTransport::Disconnect() {
    if (stream_ || tlsStream_) {
        // No TLS close_notify: the service drops the connection either way, and waiting for
        // its answer would only delay the next call.
        beast::error_code ignored;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        Lowest().close();
    }
    stream_.reset();
    tlsStream_.reset();
}

bool HttpTransport::StillOpen() {
    // A kept connection the service has closed meanwhile reads as hung up, or readable with
    // nothing (or an error) to read: start a new one instead of losing the request on it.
    // Over TLS the service may have sent session tickets, so readable bytes alone say nothing.
    pollfd check{Lowest().socket().native_handle(), POLLIN | POLLRDHUP, 0};
    // A zero timeout makes this a mere look: no event means the connection is idle and still
    // usable.
    if (::poll(&check, 1, 0) == 0) {
        return true;
    }
    if ((check.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
        return false;
    }
    char byte;
    // Peeking leaves the byte for the TLS layer to read. Zero means end of stream and a negative
    // result an error.
    return ::recv(check.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

bool HttpTransport::Connect(std::string& failure) {
    if (stream_ || tlsStream_) {
        if (StillOpen()) {
            return true;
        }
        Disconnect();
    }
    // Each step starts out as timed out, so if RunIo returns on shutdown before the handler has
    // run, the step counts as failed.
    beast::error_code error = net::error::timed_out;
    tcp::resolver resolver(io_);
    tcp::resolver::results_type endpoints;
    resolver.async_resolve(options_.host, options_.port,
                           [&](beast::error_code e, tcp::resolver::results_type results) {
                               error = e;
                               endpoints = std::move(results);
                           });
    RunIo();
    // Drops the half-made stream, which the next Connect would otherwise take for a kept
    // connection, and starts the period in which calls fail at once.
    const auto unreachable = [&](const std::string& message) {
        failure = message;
        Disconnect();
        offlineUntil_ = std::chrono::steady_clock::now() + Seconds(options_.offlineSeconds);
        return false;
    };
    if (error) {
        return unreachable("cannot resolve " + options_.host + ": " + error.message());
    }
    if (tls_) {
        tlsStream_.emplace(io_, *tls_);
    } else {
        stream_.emplace(io_);
    }
    // One deadline covers both the TCP connection and the TLS handshake, as it is not renewed in
    // between.
    Lowest().expires_after(Seconds(options_.timeoutSeconds));
    error = net::error::timed_out;
    Lowest().async_connect(endpoints,
                           [&](beast::error_code e, const tcp::endpoint&) { error = e; });
    RunIo();
    if (error) {
        return unreachable("cannot reach the service at " + options_.host + ":" + options_.port +
                           ": " + error.message());
    }
    Lowest().socket().set_option(tcp::no_delay(true), error);
    if (tlsStream_) {
        beast::error_code notAnAddress;
        net::ip::make_address(options_.host, notAnAddress);
        // Names go in the handshake (SNI); addresses may not.
        if (notAnAddress &&
            SSL_set_tlsext_host_name(tlsStream_->native_handle(), options_.host.c_str()) != 1) {
            return unreachable("cannot name " + options_.host + " in the TLS handshake");
        }
        // Without this, a valid certificate issued for another host would be accepted. It has to
        // be set before the handshake.
        tlsStream_->set_verify_callback(ssl::host_name_verification(options_.host));
        error = net::error::timed_out;
        tlsStream_->async_handshake(ssl::stream_base::client,
                                    [&](beast::error_code e) { error = e; });
        RunIo();
        if (error) {
            return unreachable("no TLS connection to the service at " + options_.host + ":" +
                               options_.port + ": " + error.message());
        }
    }
    return true;
}

namespace {

// One request and its answer on a connected stream, plain or TLS.
template <typename Stream, typename Run>
beast::error_code RoundTrip(Stream& stream, beast::tcp_stream& lowest, double timeoutSeconds,
                            const bhttp::request<bhttp::string_body>& request,
                            bhttp::response_parser<bhttp::string_body>& parser, Run run) {
    // Writing and reading share this one deadline.
    lowest.expires_after(Seconds(timeoutSeconds));
    beast::error_code error = net::error::timed_out;
    bhttp::async_write(stream, request, [&](beast::error_code e, std::size_t) { error = e; });
    run();
    if (error) {
        return error;
    }
    beast::flat_buffer buffer;
    // The successful write cleared the error; without this reset, a read that never completed
    // would pass as an answer.
    error = net::error::timed_out;
    bhttp::async_read(stream, buffer, parser, [&](beast::error_code e, std::size_t) { error = e; });
    run();
    return error;
}

}  // namespace

// True means the service answered, even with an error; false means no answer, with the reason in
// failure.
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
    // Computes the content length, so it must follow the body.
    request.prepare_payload();

    bhttp::response_parser<bhttp::string_body> parser;
    // A body over 16 MiB ends the read with an error and counts as no answer.
    parser.body_limit(16 * 1024 * 1024);
    const auto run = [this] { RunIo(); };
    const beast::error_code error =
        tlsStream_ ? RoundTrip(*tlsStream_, Lowest(), options_.timeoutSeconds, request, parser, run)
                   : RoundTrip(*stream_, Lowest(), options_.timeoutSeconds, request, parser, run);
    if (error) {
        failure = "no answer from the service (" + call.request + "): " + error.message();
        // The rest of a late answer could otherwise be read as the answer to the next call.
        Disconnect();
        return false;
    }
    const auto& response = parser.get();
    // The parser owns the response, so it stays readable after the connection is dropped.
    if (!response.keep_alive()) {
        Disconnect();
    }
    const int status = static_cast<int>(response.result_int());
    // An answer nested past the bounded reader's depth reads as no answer at all.
    auto body = platform::json::BoundedJson::Parse(response.body(), nullptr, false);
    // Success needs both a 2xx status and a JSON object. An error object from the service passes
    // through unchanged; anything else, such as a 502 with an HTML page or a 200 with an array,
    // becomes ServiceUnavailable, which Exchange retries for reads.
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
    // Removes the text of an earlier failed attempt, since Exchange takes any text left here to
    // mean that no answer came.
    failure.clear();
    return true;
}

}  // namespace platform::backend
