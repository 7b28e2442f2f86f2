#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/http/ConnectionLimiter.h"
#include "server/http/RequestRouter.h"
#include "server/http/ServiceConfig.h"
#include "server/http/ServiceLog.h"
#include "server/http/ServiceMetrics.h"
#include "server/http/SessionBase.h"

namespace server::http {

// What every session of one server shares.
struct SessionContext {
    const ServiceConfig& config;
    RequestRouter& router;
    ServiceMetrics& metrics;
    ServiceLog& log;
    boost::asio::thread_pool& workers;
    // Set once the server stops: answers then close their connection.
    const std::atomic<bool>& stopping;
};

// One connection, plain TCP or TLS (`Stream`): reads requests one after another (keep-alive)
// within the size limits and deadlines of the configuration, runs each on the worker pool and
// writes its answer. A request over a limit, too slow or not HTTP gets a JSON error with its
// status and the connection closes. A connection refused at the connection cap is answered
// 503 without reading.
template <class Stream>
class HttpSession : public SessionBase, public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    // `slot` is null for a refused connection.
    HttpSession(Stream stream, std::string remoteAddress,
                std::unique_ptr<ConnectionLimiter::Slot> slot, SessionContext context);
    ~HttpSession() override;

    // Starts serving (after the TLS handshake); with a refusal, answers it and closes.
    void Start(std::optional<std::string> refusal);
    void StopIfIdle() override;

private:
    enum class State { Handshake, Idle, Reading, Busy, Writing, Closed };
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    void ReadHead();
    void OnHead(boost::beast::error_code error);
    void OnBody(boost::beast::error_code error);
    void Run(Request request);
    // The client's address: the peer's, or for a trusted balancer the one it forwards.
    std::string OriginOf(const Request& request) const;
    void Answer(HttpAnswer answer, bool keepAlive, std::chrono::steady_clock::time_point start);
    // Answers with a transport error and closes.
    void Refuse(int status, const std::string& error, const std::string& message);
    void Write(int status, const std::string& contentType, std::string body, bool keepAlive,
               std::string retryAfter = {});
    void Close();
    void Drain();
    // Reads get their own deadline (the stream's own would close the socket, leaving no way
    // to tell a slow client why): when it passes, the read is cancelled and answered 408.
    void ArmReadDeadline(double seconds);
    boost::beast::tcp_stream& Tcp();

    Stream stream_;
    std::string remoteAddress_;
    std::string origin_;
    std::unique_ptr<ConnectionLimiter::Slot> slot_;
    SessionContext context_;
    boost::beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    std::shared_ptr<boost::beast::http::response<boost::beast::http::string_body>> response_;
    State state_ = State::Handshake;
    boost::asio::steady_timer readDeadline_;
    bool readTimedOut_ = false;
};

}  // namespace server::http
