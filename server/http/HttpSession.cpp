/*
 * Carries one connection through its requests, over plain TCP or TLS. ReadHead and OnHead take in
 * the head, OnBody the body, Run routes the request on the worker pool, and Answer and Write send
 * the result, after which the cycle starts again or Close ends it. A request that cannot be read
 * goes to Refuse, which answers and closes. The state, buffer and parser are touched on the
 * stream's executor, and the pool posts its answer back there. Each pending operation holds a
 * shared pointer to the session, which is what keeps it alive.
 */
#include "server/http/HttpSession.h"

#include <algorithm>
#include <type_traits>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/ssl.hpp>

namespace server::http {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace net = boost::asio;

namespace {

using TlsStream = beast::ssl_stream<beast::tcp_stream>;

template <class Stream>
constexpr bool kIsTls = std::is_same_v<Stream, TlsStream>;

// The explicit cast is needed because a fractional count does not convert to the clock's whole
// ticks by itself; 0.5 becomes half a second, not zero.
std::chrono::steady_clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

// The peer went away or the connection was closed under us: nothing to answer.
bool IsGone(const beast::error_code& error) {
    return error == bhttp::error::end_of_stream || error == net::error::eof ||
           error == net::error::connection_reset || error == net::error::operation_aborted ||
           error == net::error::broken_pipe || error == net::ssl::error::stream_truncated;
}

}  // namespace

template <class Stream>
HttpSession<Stream>::HttpSession(Stream stream, std::string remoteAddress,
                                 std::unique_ptr<ConnectionLimiter::Slot> slot,
                                 SessionContext context)
    : stream_(std::move(stream)),
      remoteAddress_(std::move(remoteAddress)),
      slot_(std::move(slot)),
      context_(context),
      readDeadline_(stream_.get_executor()) {
    // A refused connection has no slot and is left out of the open count; the destructor makes the
    // same test, so the two calls stay paired.
    if (slot_) {
        context_.metrics.ConnectionOpened();
    }
}

template <class Stream>
HttpSession<Stream>::~HttpSession() {
    if (slot_) {
        context_.metrics.ConnectionClosed();
    }
}

// The TCP layer under TLS, or the stream itself when plain. Deadlines, cancelling and closing act
// on this layer.
template <class Stream>
beast::tcp_stream& HttpSession<Stream>::Tcp() {
    return beast::get_lowest_layer(stream_);
}

// With TLS even a refusal waits for the handshake, since the client could not read an answer sent
// before it.
template <class Stream>
void HttpSession<Stream>::Start(std::optional<std::string> refusal) {
    auto self = this->shared_from_this();
    const auto serve = [self, refusal = std::move(refusal)]() {
        if (refusal) {
            self->Refuse(503, "ServiceUnavailable", *refusal);
        } else {
            self->ReadHead();
        }
    };
    if constexpr (kIsTls<Stream>) {
        // A peer that stalls in the handshake is cut by the stream's own timeout.
        Tcp().expires_after(Seconds(context_.config.transferSeconds));
        stream_.async_handshake(net::ssl::stream_base::server,
                                [self, serve](beast::error_code error) {
                                    if (error) {
                                        // There is no TLS session to shut down yet, so the socket
                                        // is closed directly and Close() is not used.
                                        self->state_ = State::Closed;
                                        beast::error_code ignored;
                                        self->Tcp().socket().close(ignored);
                                        return;
                                    }
                                    serve();
                                });
    } else {
        // Moves the first step onto the session's executor; the caller runs on another one.
        net::dispatch(Tcp().get_executor(), serve);
    }
}

template <class Stream>
void HttpSession<Stream>::StopIfIdle() {
    // Posted because the caller is not on this session's executor. The cancel ends the head read
    // with operation_aborted, which OnHead turns into a Close.
    net::post(Tcp().get_executor(), [self = this->shared_from_this()] {
        // Bytes of a next request already in: let that request finish instead.
        if (self->state_ == State::Idle && self->buffer_.size() == 0 &&
            !self->parser_->got_some()) {
            self->Tcp().cancel();
        }
    });
}

template <class Stream>
void HttpSession<Stream>::ReadHead() {
    // Tested between requests, so a kept-alive connection ends after its current answer once a
    // stop has begun.
    if (context_.stopping.load()) {
        Close();
        return;
    }
    state_ = State::Idle;
    // A parser serves one message, so each request gets a new one. buffer_ is kept, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(context_.config.maxHeaderBytes));
    parser_->body_limit(context_.config.maxBodyBytes);
    // The stream's own timeout closes the socket, which would leave no way to send a 408. Reads
    // use readDeadline_ instead, which only cancels them.
    Tcp().expires_never();
    ArmReadDeadline(context_.config.idleSeconds);
    bhttp::async_read_header(stream_, buffer_, *parser_,
                             [self = this->shared_from_this()](
                                 beast::error_code error, std::size_t) { self->OnHead(error); });
}

// Setting a new expiry cancels the wait before it, so one timer serves both the head and the body.
template <class Stream>
void HttpSession<Stream>::ArmReadDeadline(double seconds) {
    readTimedOut_ = false;
    readDeadline_.expires_after(Seconds(seconds));
    readDeadline_.async_wait([self = this->shared_from_this()](beast::error_code error) {
        // A wait that ended just before it was cancelled still arrives without an error; the state
        // test keeps it from disturbing a request that is running or an answer being written.
        if (!error && (self->state_ == State::Idle || self->state_ == State::Reading)) {
            self->readTimedOut_ = true;
            beast::error_code ignored;
            self->Tcp().socket().cancel(ignored);
        }
    });
}

template <class Stream>
void HttpSession<Stream>::OnHead(beast::error_code error) {
    readDeadline_.cancel();
    if (error == bhttp::error::header_limit) {
        Refuse(431, "InvalidRequest",
               "the request head is over " + std::to_string(context_.config.maxHeaderBytes) +
                   " bytes");
        return;
    }
    // Must come before IsGone: the deadline cancels the read, so its error is operation_aborted
    // too and a slow client would be dropped without its 408.
    if (readTimedOut_) {
        // A connection that sent nothing is let go quietly; a head that trickles in is told.
        if (buffer_.size() == 0 && !parser_->got_some()) {
            Close();
        } else {
            Refuse(408, "InvalidRequest", "the request head did not arrive in time");
        }
        return;
    }
    if (error == bhttp::error::body_limit) {
        Refuse(
            413, "InvalidRequest",
            "the request body is over " + std::to_string(context_.config.maxBodyBytes) + " bytes");
        return;
    }
    if (IsGone(error)) {
        Close();
        return;
    }
    if (error) {
        Refuse(400, "InvalidRequest", "not an HTTP/1.1 request: " + error.message());
        return;
    }
    state_ = State::Reading;
    const auto length = parser_->content_length();
    // A declared length over the limit is refused before the body is read. A chunked body declares
    // none and is caught in OnBody.
    if (length && *length > context_.config.maxBodyBytes) {
        Refuse(
            413, "InvalidRequest",
            "the request body is over " + std::to_string(context_.config.maxBodyBytes) + " bytes");
        return;
    }
    // A request without a body, such as a plain GET, is complete with its head and needs no second
    // read.
    if (parser_->is_done()) {
        Run(parser_->release());
        return;
    }
    // The head had idleSeconds to arrive; the body gets a fresh transferSeconds.
    ArmReadDeadline(context_.config.transferSeconds);
    bhttp::async_read(stream_, buffer_, *parser_,
                      [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                          self->OnBody(error);
                      });
}

template <class Stream>
void HttpSession<Stream>::OnBody(beast::error_code error) {
    readDeadline_.cancel();
    // Reached when the size shows only while reading: with a limit of 1000 bytes, two chunks of
    // 600 pass the first and fail on the second.
    if (error == bhttp::error::body_limit) {
        Refuse(
            413, "InvalidRequest",
            "the request body is over " + std::to_string(context_.config.maxBodyBytes) + " bytes");
        return;
    }
    // Tested before IsGone for the same reason as in OnHead.
    if (readTimedOut_) {
        Refuse(408, "InvalidRequest", "the request body did not arrive in time");
        return;
    }
    if (IsGone(error)) {
        Close();
        return;
    }
    if (error) {
        Refuse(400, "InvalidRequest", "not an HTTP/1.1 request: " + error.message());
        return;
    }
    Run(parser_->release());
}

template <class Stream>
void HttpSession<Stream>::Run(Request request) {
    state_ = State::Busy;
    // No deadline while the request runs: the store is ours, not the peer's.
    Tcp().expires_never();
    const auto start = std::chrono::steady_clock::now();
    // Read now, because the request is moved into the job below.
    const bool keepAlive = request.keep_alive();
    // The job reads origin_ on a pool thread. That needs no lock, as the next write to it comes
    // with the next request, after this answer.
    origin_ = OriginOf(request);
    // While the job runs this session has no operation pending on the I/O context. Without the
    // guard the I/O threads could return during a stop and the answer would never be sent.
    auto work = net::make_work_guard(Tcp().get_executor());
    net::post(context_.workers, [self = this->shared_from_this(), request = std::move(request),
                                 keepAlive, start, work = std::move(work)]() mutable {
        HttpAnswer answer;
        try {
            // Gives an empty value when the header is missing.
            const auto authorization = request[bhttp::field::authorization];
            answer = self->context_.router.Route(
                std::string_view(request.method_string().data(), request.method_string().size()),
                std::string_view(request.target().data(), request.target().size()),
                std::string_view(authorization.data(), authorization.size()), request.body(),
                self->origin_);
        } catch (const std::exception& failure) {
            // An exception must not leave the job, where it would end the process; it becomes an
            // answer and the connection goes on as usual.
            answer.status = 500;
            answer.request = "unknown";
            answer.body = RequestRouter::ErrorBody("ServiceUnavailable", failure.what());
            self->context_.log.Write("error", "request_failed", {{"reason", failure.what()}});
        }
        // Back to the session's executor, where the state and the stream may be touched.
        net::post(self->Tcp().get_executor(),
                  [self, answer = std::move(answer), keepAlive, start]() mutable {
                      self->Answer(std::move(answer), keepAlive, start);
                  });
    });
}

// The header counts only when the peer is a listed proxy, since any client can send one. Of "a, b"
// the last entry, b, is taken: it is the one the nearest proxy added, while earlier ones may come
// from the client.
template <class Stream>
std::string HttpSession<Stream>::OriginOf(const Request& request) const {
    const auto& trusted = context_.config.trustedProxies;
    if (std::find(trusted.begin(), trusted.end(), remoteAddress_) == trusted.end()) {
        return remoteAddress_;
    }
    const auto header = request["X-Forwarded-For"];
    std::string_view forwarded(header.data(), header.size());
    const auto comma = forwarded.rfind(',');
    if (comma != std::string_view::npos) {
        forwarded.remove_prefix(comma + 1);
    }
    while (!forwarded.empty() && forwarded.front() == ' ') {
        forwarded.remove_prefix(1);
    }
    while (!forwarded.empty() && forwarded.back() == ' ') {
        forwarded.remove_suffix(1);
    }
    beast::error_code error;
    const auto address = net::ip::make_address(std::string(forwarded), error);
    // An empty or malformed entry falls back to the peer's address. Printing the parsed address
    // gives one spelling for each, so different forms of the same IPv6 address count as one.
    return error ? remoteAddress_ : address.to_string();
}

template <class Stream>
void HttpSession<Stream>::Answer(HttpAnswer answer, bool keepAlive,
                                 std::chrono::steady_clock::time_point start) {
    // Measured from before the job was queued, so waiting for a free worker is included.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    context_.metrics.CountRequest(answer.request, answer.status, seconds);
    if (context_.config.accessLog) {
        context_.log.Write("info", "request", {{"request", answer.request}, {"remote", origin_}},
                           {{"status", std::to_string(answer.status)},
                            {"ms", std::to_string(seconds * 1000.0)},
                            {"bytes", std::to_string(answer.body.size())}});
    }
    // A stop that began while the request ran turns keep-alive off, and the client learns from the
    // answer that the connection ends.
    Write(answer.status, answer.contentType, std::move(answer.body),
          keepAlive && !context_.stopping.load());
}

// Closes after the answer, because unread parts of the refused request may follow and would be
// taken for the next one. These are counted under "transport" with no duration, as no route was
// reached.
template <class Stream>
void HttpSession<Stream>::Refuse(int status, const std::string& error, const std::string& message) {
    context_.metrics.CountRequest("transport", status, 0.0);
    if (context_.config.accessLog) {
        context_.log.Write("warning", "refused", {{"remote", remoteAddress_}, {"reason", message}},
                           {{"status", std::to_string(status)}});
    }
    Write(status, "application/json", RequestRouter::ErrorBody(error, message), false,
          status == 503 ? "1" : "");
}

template <class Stream>
void HttpSession<Stream>::Write(int status, const std::string& contentType, std::string body,
                                bool keepAlive, std::string retryAfter) {
    state_ = State::Writing;
    // Held by the session because async_write keeps just a reference to the message; it must live
    // until the handler below resets it. 11 stands for HTTP/1.1.
    response_ = std::make_shared<bhttp::response<bhttp::string_body>>(
        static_cast<bhttp::status>(status), 11);
    response_->set(bhttp::field::server, "waveshot-service");
    response_->set(bhttp::field::content_type, contentType);
    if (!retryAfter.empty()) {
        response_->set(bhttp::field::retry_after, retryAfter);
    }
    response_->keep_alive(keepAlive);
    response_->body() = std::move(body);
    // Sets Content-Length from the body, so it has to follow the body's assignment.
    response_->prepare_payload();
    // Here the stream's closing timeout fits: a peer that does not take its answer cannot be told
    // anything more.
    Tcp().expires_after(Seconds(context_.config.transferSeconds));
    bhttp::async_write(
        stream_, *response_,
        [self = this->shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
            self->response_.reset();
            if (error || !keepAlive) {
                self->Close();
                return;
            }
            self->ReadHead();
        });
}

// The first call sets the state and later ones return, so the shutdown runs once.
template <class Stream>
void HttpSession<Stream>::Close() {
    if (state_ == State::Closed) {
        return;
    }
    state_ = State::Closed;
    beast::error_code ignored;
    if constexpr (kIsTls<Stream>) {
        // Gives the peer one second for its side of the TLS closing exchange; the socket is closed
        // whatever the outcome.
        Tcp().expires_after(std::chrono::seconds(1));
        stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {
            beast::error_code ignored;
            self->Tcp().socket().close(ignored);
        });
    } else {
        // Read what the peer still sends for a moment before closing: closing with unread
        // bytes resets the connection, and the peer could lose the answer just written.
        Tcp().socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
        // Set once and not renewed by Drain, so a peer that keeps sending is still cut after one
        // second in all.
        Tcp().expires_after(std::chrono::seconds(1));
        Drain();
    }
}

// The bytes read are never committed to the buffer, so each round overwrites the last. It ends
// when the peer closes, an error occurs or the second set in Close runs out.
template <class Stream>
void HttpSession<Stream>::Drain() {
    buffer_.clear();
    Tcp().async_read_some(buffer_.prepare(4096),
                          [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                              if (error) {
                                  beast::error_code ignored;
                                  self->Tcp().socket().close(ignored);
                                  return;
                              }
                              self->Drain();
                          });
}

// The member bodies live in this source file, so both stream types HttpServer uses must be
// instantiated here for it to link.
template class HttpSession<beast::tcp_stream>;
template class HttpSession<TlsStream>;

}  // namespace server::http
