#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include "platform/backend/IBackendTransport.h"

namespace platform::backend {

// Reaches the service over HTTP (`waveshot-service`): POST /v1/<request> with the JSON body and
// the ticket as a bearer token, on one kept-alive connection, from a background thread. Each
// attempt has a deadline; idempotent reads are retried with growing pauses after a network
// failure or a 503. When the service cannot be reached, calls fail as NetworkError at once
// for a short while instead of each waiting (the game then plays its offline run); a device
// without network fails them without trying, as the in-process transport does.
//
// Over https the service's certificate chain and host name are checked (TLS 1.2 or newer)
// against the system's trusted authorities, or only those of a given file; a service that fails
// the check is not reached at all, like one that is down.
//
// Answers are handed over by Poll on the caller's (main) thread, in a frame after the one the
// call was sent in. Paced, an answer is due once the simulated latency has passed on the
// engine's real clock, and Poll waits in real time for due answers still on the wire (up to
// the request's time budget): a headless run, whose frames do not follow the wall clock, then
// sees every answer at the frame the in-process transport would deliver it.
class HttpTransport : public IBackendTransport {
public:
    struct Options {
        std::string host;
        std::string port;
        // https: TLS, verified as above.
        bool tls = false;
        // PEM file of the authorities trusted instead of the system's; empty for the system's.
        std::string caFile;
        // Seconds one attempt (connect, send, answer) may take.
        double timeoutSeconds = 5.0;
        // Extra attempts of an idempotent read, after pauses of backoffSeconds, then 3x that.
        int readRetries = 2;
        double backoffSeconds = 0.1;
        // Real seconds during which calls fail at once after the service could not be reached.
        double offlineSeconds = 2.0;
        bool paced = false;
        // Simulated seconds from sending to an answer being due, when paced.
        double latency = 0.05;
    };

    // The host and port of "http://HOST:PORT" or "https://HOST:PORT" (a trailing "/"
    // allowed); none for anything else.
    static std::optional<Options> ParseUrl(const std::string& url);
    // Whether the request only reads, so that sending it twice is harmless.
    static bool IsIdempotent(const std::string& request);

    // Throws std::runtime_error when TLS cannot be set up (an unreadable authority file).
    explicit HttpTransport(Options options);
    ~HttpTransport() override;
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    void Send(TransportCall call) override;
    std::vector<TransportReply> Poll() override;
    std::size_t Pending() const override;

    const Options& options() const { return options_; }

private:
    struct Flight {
        TransportReply reply;
        double readyAt = 0.0;
        long long sentFrame = 0;
        std::uint64_t order = 0;
        // Order of arrival; 0 while on the wire.
        std::uint64_t arrived = 0;
    };

    void Work();
    TransportReply Exchange(const TransportCall& call);
    // One attempt; false when the service was not reached or did not answer.
    bool Attempt(const TransportCall& call, TransportReply& reply, std::string& failure);
    bool Connect(std::string& failure);
    // Whether the kept connection still looks open (the service may have closed it meanwhile).
    bool StillOpen();
    // The TCP connection under either stream, once connected.
    boost::beast::tcp_stream& Lowest();
    // Runs the I/O context until the started operation has finished or the deadline passed.
    void RunIo();
    void Disconnect();
    void Finish(std::uint64_t id, TransportReply reply);

    const Options options_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable arrived_;
    std::deque<TransportCall> queue_;
    std::map<std::uint64_t, Flight> flights_;
    std::uint64_t nextOrder_ = 1;
    std::uint64_t nextArrival_ = 1;
    bool stop_ = false;
    // Set before the I/O context is stopped, so an operation started later does not wait.
    std::atomic<bool> halt_{false};

    // The background thread's own.
    boost::asio::io_context io_;
    std::optional<boost::asio::ssl::context> tls_;
    // One of the two while connected: plain or TLS.
    std::optional<boost::beast::tcp_stream> stream_;
    std::optional<boost::beast::ssl_stream<boost::beast::tcp_stream>> tlsStream_;
    std::chrono::steady_clock::time_point offlineUntil_{};

    std::thread worker_;
};

}  // namespace platform::backend
