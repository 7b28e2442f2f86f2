#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include "server/http/ConnectionLimiter.h"
#include "server/http/RequestRouter.h"
#include "server/http/ServiceConfig.h"
#include "server/http/ServiceGate.h"
#include "server/http/ServiceLog.h"
#include "server/http/ServiceMetrics.h"
#include "server/http/SessionBase.h"

namespace server::http {

// The backend library served over HTTP/1.1 (optionally TLS): accepts connections within the
// connection caps, serves each with an HttpSession, and stops gracefully: no new connections,
// requests in flight finish and are answered, idle connections close, then the store closes.
//
//   HttpServer server(config, log);
//   server.Listen();          // binds; the port is known from here on
//   server.Run();             // until Stop() (from any thread, a signal handler's strand too)
class HttpServer {
public:
    // Seconds Stop() gives requests in flight before the remaining connections are cut.
    static constexpr double kDrainSeconds = 8.0;

    // Opens the store (throws DatabaseError) and the TLS files (throws std::runtime_error).
    HttpServer(ServiceConfig config, ServiceLog& log);
    ~HttpServer();

    // Binds and listens; returns the bound port. Throws std::runtime_error when it cannot.
    unsigned short Listen();
    // Serves on the I/O threads until stopped and drained, then closes the store.
    void Run();
    // Thread-safe; further calls do nothing.
    void Stop();

    boost::asio::io_context& context() { return io_; }
    ServiceMetrics& metrics() { return metrics_; }

private:
    void Accept();
    void OnAccept(boost::system::error_code error, boost::asio::ip::tcp::socket socket);
    void Track(const std::shared_ptr<SessionBase>& session);
    void StopOnIo();

    ServiceConfig config_;
    ServiceLog& log_;
    boost::asio::io_context io_;
    std::optional<boost::asio::ssl::context> tls_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer acceptRetry_;
    boost::asio::thread_pool workers_;
    ConnectionLimiter limiter_;
    ServiceMetrics metrics_;
    ServiceGate gate_;
    RequestRouter router_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> stopAsked_{false};

    std::mutex sessionsMutex_;
    std::vector<std::weak_ptr<SessionBase>> sessions_;
    std::size_t pruneSessionsAt_ = 256;

    std::mutex drainMutex_;
    std::condition_variable drained_;
    bool finished_ = false;
};

}  // namespace server::http
