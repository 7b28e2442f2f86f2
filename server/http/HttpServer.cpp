/*
 * Runs the listening side of the service and its whole life cycle. Listen binds and queues the
 * first accept, Run drives the I/O threads, and each accepted socket becomes a session on a strand
 * of its own that hands its requests to the worker pool. The server holds sessions weakly, just to
 * reach the idle ones at a stop. Stop may come from any thread: it wakes the watchdog in Run and
 * moves the rest to the acceptor's strand. Run then waits for the I/O threads, the workers and the
 * store, in that order.
 */
#include "server/http/HttpServer.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>

#include "server/http/HttpSession.h"

namespace server::http {

namespace beast = boost::beast;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// One service per worker over PostgreSQL, each on a connection of its own; one over SQLite,
// whose file takes one writer at a time anyway. They count logins and requests as one.
std::vector<std::unique_ptr<BackendService>> OpenServices(const ServiceConfig& config) {
    const std::string database = config.database.string();
    const int count =
        ServiceStore::IsPostgresLocation(database) ? std::max(1, config.workerThreads) : 1;
    ServiceOptions options = config.service;
    // Shared by all the services through the copied options, so a limit holds for the process and
    // is not multiplied by the number of workers.
    options.processRequests = std::make_shared<RateLimiter>(options.requestsPerMinute);
    options.processLogins = std::make_shared<LoginThrottle>(options.loginsPerMinutePerAddress,
                                                            options.loginsPerMinutePerDevice);
    std::vector<std::unique_ptr<BackendService>> services;
    for (int i = 0; i < count; ++i) {
        services.push_back(std::make_unique<BackendService>(database, options));
    }
    // One service is enough for seeding, since the others open the same database.
    BackendService* service = services.front().get();
    for (const auto& [key, value] : config.titleData) {
        service->SeedTitleData(key, value);
    }
    if (!config.contentFolder.empty()) {
        std::error_code error;
        // The overload with an error code returns false for a missing or unreadable path instead
        // of throwing, so the clearer message below is the one reported.
        if (!std::filesystem::is_directory(config.contentFolder, error)) {
            throw std::runtime_error("no content folder at " + config.contentFolder.string());
        }
        // Takes the files directly in the folder and does not go into subfolders; the bare file
        // name becomes the content key.
        for (const auto& entry : std::filesystem::directory_iterator(config.contentFolder)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            service->PutContent(entry.path().filename().string(), bytes);
        }
    }
    return services;
}

}  // namespace

// Members are built in the order the class declares them, not the order listed here: config_ comes
// first because the others read it, and metrics_ and gate_ come before the router that refers to
// them. Thread counts of zero or less become one.
HttpServer::HttpServer(ServiceConfig config, ServiceLog& log)
    : config_(std::move(config)),
      log_(log),
      io_(std::max(1, config_.ioThreads)),
      acceptor_(net::make_strand(io_)),
      acceptRetry_(io_),
      workers_(static_cast<std::size_t>(std::max(1, config_.workerThreads))),
      limiter_(config_.maxConnections, config_.maxConnectionsPerAddress),
      gate_(OpenServices(config_)),
      router_(gate_, metrics_) {
    // True when exactly one of the two paths is set; both empty means plain HTTP.
    if (config_.tlsCertificate.empty() != config_.tlsKey.empty()) {
        throw std::runtime_error("TLS needs both a certificate and a key file");
    }
    if (!config_.tlsCertificate.empty()) {
        // Whether tls_ holds a value is also what picks the session type in OnAccept and the
        // scheme in the log.
        tls_.emplace(net::ssl::context::tls_server);
        // With these versions off, TLS 1.2 is the oldest a client can use.
        tls_->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                          net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                          net::ssl::context::no_tlsv1_1 | net::ssl::context::single_dh_use);
        boost::system::error_code error;
        tls_->use_certificate_chain_file(config_.tlsCertificate.string(), error);
        if (error) {
            throw std::runtime_error("cannot read the TLS certificate " +
                                     config_.tlsCertificate.string() + ": " + error.message());
        }
        tls_->use_private_key_file(config_.tlsKey.string(), net::ssl::context::pem, error);
        if (error) {
            throw std::runtime_error("cannot read the TLS key " + config_.tlsKey.string() + ": " +
                                     error.message());
        }
    }
}

HttpServer::~HttpServer() {
    // Members are destroyed in reverse order, so router_ and gate_ would go before the pool;
    // joining here makes sure no job still uses them, even when Run was never called.
    workers_.join();
}

unsigned short HttpServer::Listen() {
    boost::system::error_code error;
    const auto address = net::ip::make_address(config_.address, error);
    if (error) {
        throw std::runtime_error("not an IP address: \"" + config_.address + "\"");
    }
    const tcp::endpoint endpoint(address, config_.port);
    // Holds `error` by reference, so the message is that of the step that failed just before the
    // call.
    const auto fail = [&](const char* what) {
        throw std::runtime_error(std::string("cannot ") + what + " " + config_.address + ":" +
                                 std::to_string(config_.port) + ": " + error.message());
    };
    acceptor_.open(endpoint.protocol(), error);
    if (error) {
        fail("open");
    }
    // Lets a restarted server bind while old connections on the port are still in TIME_WAIT. A
    // failure here is not fatal: bind overwrites the error.
    acceptor_.set_option(net::socket_base::reuse_address(true), error);
    acceptor_.bind(endpoint, error);
    if (error) {
        fail("bind");
    }
    acceptor_.listen(net::socket_base::max_listen_connections, error);
    if (error) {
        fail("listen on");
    }
    // Asked from the socket rather than the configuration, because port 0 lets the system choose
    // one.
    const unsigned short port = acceptor_.local_endpoint().port();
    log_.Write(
        "info", "listening", {{"address", config_.address}, {"scheme", tls_ ? "https" : "http"}},
        {{"port", std::to_string(port)}, {"store_connections", std::to_string(gate_.size())}});
    // Only queues the accept; its handler runs once Run drives the I/O context.
    Accept();
    return port;
}

void HttpServer::Accept() {
    // The new socket gets its own strand, so the handlers of one connection never overlap although
    // several threads run the context.
    acceptor_.async_accept(net::make_strand(io_),
                           [this](boost::system::error_code error, tcp::socket socket) {
                               OnAccept(error, std::move(socket));
                           });
}

void HttpServer::OnAccept(boost::system::error_code error, tcp::socket socket) {
    if (stopping_.load() || error == net::error::operation_aborted) {
        return;
    }
    if (error) {
        // Out of descriptors or a like condition: wait a moment instead of spinning.
        log_.Write("warning", "accept_failed", {{"reason", error.message()}});
        // This path returns without reaching the Accept() at the end, so the timer alone resumes
        // accepting.
        acceptRetry_.expires_after(std::chrono::milliseconds(100));
        acceptRetry_.async_wait([this](boost::system::error_code waitError) {
            if (!waitError && !stopping_.load()) {
                Accept();
            }
        });
        return;
    }
    boost::system::error_code ignored;
    // Fails when the peer has already gone; such connections share the "unknown" entry in the
    // limiter.
    const auto remote = socket.remote_endpoint(ignored);
    const std::string address = ignored ? std::string("unknown") : remote.address().to_string();
    ConnectionLimiter::Refusal refusal = ConnectionLimiter::Refusal::None;
    auto slot = limiter_.Acquire(address, refusal);
    std::optional<std::string> refused;
    // A refused connection still gets a session, with a null slot, so that the client is told why
    // with a 503 instead of seeing a bare close.
    if (!slot) {
        const bool inAll = refusal == ConnectionLimiter::Refusal::TooManyInAll;
        metrics_.CountRefusedConnection(inAll ? "total_cap" : "address_cap");
        refused = inAll ? "too many connections to the service; retry later"
                        : "too many connections from this address; retry later";
    }
    const SessionContext context{config_, router_, metrics_, log_, workers_, stopping_};
    if (tls_) {
        auto session = std::make_shared<HttpSession<beast::ssl_stream<beast::tcp_stream>>>(
            beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls_),
            address, std::move(slot), context);
        // Tracked before it starts, so a stop can find it from its first read on.
        Track(session);
        session->Start(std::move(refused));
    } else {
        auto session = std::make_shared<HttpSession<beast::tcp_stream>>(
            beast::tcp_stream(std::move(socket)), address, std::move(slot), context);
        Track(session);
        session->Start(std::move(refused));
    }
    Accept();
}

void HttpServer::Track(const std::shared_ptr<SessionBase>& session) {
    std::lock_guard lock(sessionsMutex_);
    // Dead entries are dropped only at the threshold, which keeps the average cost per connection
    // small. With 200 sessions left after pruning the next one comes at 400; with 100 left it
    // comes at 256.
    if (sessions_.size() >= pruneSessionsAt_) {
        std::erase_if(sessions_, [](const auto& weak) { return weak.expired(); });
        pruneSessionsAt_ = std::max<std::size_t>(256, sessions_.size() * 2);
    }
    sessions_.push_back(session);
}

void HttpServer::Stop() {
    // The first caller gets false and goes on; later calls return here.
    if (stopAsked_.exchange(true)) {
        return;
    }
    { std::lock_guard lock(drainMutex_); }
    // stopAsked_ is set without the mutex. Taking and releasing it above means the watchdog is
    // either already waiting or has yet to test the flag, so this wake-up cannot be lost.
    drained_.notify_all();
    net::post(acceptor_.get_executor(), [this] { StopOnIo(); });
}

void HttpServer::StopOnIo() {
    // Set before anything is closed, so a session that finishes an answer from now on closes
    // instead of reading another request.
    stopping_.store(true);
    log_.Write("info", "stopping", {},
               {{"open_connections", std::to_string(metrics_.openConnections())}});
    boost::system::error_code ignored;
    // Ends a pending accept with operation_aborted, on which OnAccept returns without starting a
    // new one.
    acceptor_.close(ignored);
    acceptRetry_.cancel();
    // Strong references are gathered under the lock and used after it is released, so no session
    // is called with sessionsMutex_ held.
    std::vector<std::shared_ptr<SessionBase>> live;
    {
        std::lock_guard lock(sessionsMutex_);
        for (const auto& weak : sessions_) {
            if (auto session = weak.lock()) {
                live.push_back(std::move(session));
            }
        }
        sessions_.clear();
    }
    for (const auto& session : live) {
        session->StopIfIdle();
    }
}

// Listen must come first: io_.run() returns as soon as the context has no work, and the pending
// accept is what keeps it going. After a stop the threads return once the last session has ended.
void HttpServer::Run() {
    std::vector<std::thread> threads;
    const int count = std::max(1, config_.ioThreads);
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([this] { io_.run(); });
    }
    // Once a stop is asked, connections get kDrainSeconds to finish before they are cut.
    std::thread watchdog([this] {
        std::unique_lock lock(drainMutex_);
        drained_.wait(lock, [this] { return finished_ || stopAsked_.load(); });
        if (finished_) {
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(kDrainSeconds));
        // False means the time ran out with I/O threads still running; stopping the context makes
        // them return and leaves the remaining operations unfinished.
        if (!drained_.wait_until(lock, deadline, [this] { return finished_; })) {
            log_.Write("warning", "drain_timeout");
            io_.stop();
        }
    });
    for (auto& thread : threads) {
        thread.join();
    }
    {
        // Set under the mutex so the watchdog cannot miss it between its test and its wait;
        // without it the join below would last until a stop is asked and the drain time is over.
        std::lock_guard lock(drainMutex_);
        finished_ = true;
    }
    drained_.notify_all();
    watchdog.join();
    // The pool is drained before the store closes, because a job may still be using a service.
    workers_.join();
    gate_.Close();
    log_.Write("info", "stopped");
}

}  // namespace server::http
