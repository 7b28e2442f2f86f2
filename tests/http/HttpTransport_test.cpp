// The game's HTTP transport against a real waveshot-service and against a server that never
// answers: answers at the frames of the in-process transport, deadlines, retried reads, fast
// failures while the service is away, recovery, and kept connections the service closed.

#include "platform/backend/HttpTransport.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "server/BackendService.h"
#include "tests/http/ServiceProcess.h"
#include "tests/http/TestCertificate.h"
#include "tests/services/TempFolder.h"

#include "platform/backend/InProcessTransport.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Time.h"

namespace http_transport_test {

namespace {

using namespace std::chrono_literals;
using platform::backend::HttpTransport;
using platform::backend::IBackendTransport;
using platform::backend::TransportCall;
using platform::backend::TransportReply;
using platform::engine::FrameLoop;

// Options for a service on loopback. All other fields keep their defaults, and each test changes
// just the ones it is about.
HttpTransport::Options To(int port) {
    HttpTransport::Options options;
    options.host = "127.0.0.1";
    options.port = std::to_string(port);
    return options;
}

// Steps frames (and waits in real time, for unpaced transports) until `count` replies have
// come; each with the frame it came in.
std::vector<std::pair<TransportReply, int>> AwaitReplies(IBackendTransport& transport,
                                                         std::size_t count) {
    std::vector<std::pair<TransportReply, int>> replies;
    // Real time bounds the wait, not frames, because an unpaced transport answers when the network
    // does. Without this limit a lost reply would hang the test.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (replies.size() < count && std::chrono::steady_clock::now() < deadline) {
        FrameLoop::Step();
        for (auto& reply : transport.Poll()) {
            replies.emplace_back(std::move(reply), platform::engine::Time::frameCount());
        }
        // Leaves the transport and the service real time to work between two frames.
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(replies.size(), count);
    // Makes the result exactly `count` long. If replies are missing, the failure is already
    // recorded above, and the default-made entries added here keep a caller's front() or loop
    // valid.
    replies.resize(count);
    return replies;
}

std::pair<TransportReply, int> AwaitReply(IBackendTransport& transport) {
    return AwaitReplies(transport, 1).front();
}

// A TCP server on loopback that accepts and reads but never answers.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The address was bound with port 0, which lets the system choose a free port; reading the
        // address back tells which one.
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        ::listen(fd_, 16);
        // Started last, once the socket is listening and the port is stored, so a client may
        // connect as soon as the constructor returns.
        thread_ = std::thread([this] {
            std::vector<int> open;
            while (!stop_) {
                // Waits at most 20 ms for a new connection, so the loop gets round to the open
                // ones and notices `stop_` soon.
                pollfd wait{fd_, POLLIN, 0};
                if (::poll(&wait, 1, 20) > 0) {
                    open.push_back(::accept(fd_, nullptr, nullptr));
                    ++accepted_;
                }
                for (const int client : open) {
                    char buffer[4096];
                    // MSG_DONTWAIT keeps a quiet client from blocking the loop for the others; the
                    // inner loop ends once there is nothing more to read.
                    while (::recv(client, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
                        // Counts a request by the start of its head. A body that arrives in a read
                        // of its own does not begin with POST and adds nothing.
                        if (std::string_view(buffer, 4) == "POST") {
                            ++requests_;
                        }
                    }
                }
            }
            for (const int client : open) {
                ::close(client);
            }
        });
    }
    ~SilentServer() {
        // The order matters: the flag ends the loop, join waits until the thread has closed its
        // clients, and only then is the listening socket closed under it.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    int requests() const { return requests_.load(); }
    int accepted() const { return accepted_.load(); }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    // Written by the server's thread and read by the test while that thread runs, hence atomic.
    std::atomic<int> requests_{0};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

TEST(HttpTransportTest, ReadsOnlyHttpAddressesWithAPort) {
    // The accepted addresses have a scheme of http or https, a host and a port from 1 to 65535,
    // with at most a "/" after it. A missing port is refused even for https, with no standard port
    // filled in.
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8080", true},   {"http://localhost:1/", true},
        {"http://[::1]:8080", true},       {"https://127.0.0.1:8080", true},
        {"https://127.0.0.1", false},      {"ftp://127.0.0.1:21", false},
        {"http://127.0.0.1", false},       {"http://127.0.0.1:0", false},
        {"http://127.0.0.1:99999", false}, {"http://127.0.0.1:80/v1", false},
        {"/tmp/service.db", false},        {"http://:80", false},
    };
    for (const auto& [url, good] : cases) {
        EXPECT_EQ(HttpTransport::ParseUrl(url).has_value(), good) << url;
    }
    // The brackets only set an IPv6 address apart from its port, so the parsed host comes without
    // them.
    EXPECT_EQ(HttpTransport::ParseUrl("http://[::1]:8080")->host, "::1");
    EXPECT_FALSE(HttpTransport::ParseUrl("http://[::1]:8080")->tls);
    EXPECT_TRUE(HttpTransport::ParseUrl("https://localhost:8443/")->tls);
}

TEST(HttpTransportTest, OverHttpsOnlyAServiceWhoseCertificateChecksOutIsReached) {
    TempFolder folder;
    const auto [cert, key] = TestCertificate(folder.path(), "service", "IP:127.0.0.1");
    // Made out to the same address as the service's own certificate, so trusting this one fails on
    // trust alone. The third certificate is the reverse: it is trusted below but carries another
    // name, so only the name check can refuse it.
    const auto [otherCert, otherKey] = TestCertificate(folder.path(), "other", "IP:127.0.0.1");
    const auto [wrongNameCert, wrongNameKey] =
        TestCertificate(folder.path(), "elsewhere", "DNS:elsewhere.example");
    ServiceProcess service(folder.path() / "service.log",
                           {"--database", (folder.path() / "service.db").string(), "--tls-cert",
                            cert, "--tls-key", key});
    ServiceProcess misnamed(folder.path() / "misnamed.log",
                            {"--database", (folder.path() / "misnamed.db").string(), "--tls-cert",
                             wrongNameCert, "--tls-key", wrongNameKey});
    struct Case {
        const char* what;
        int port;
        bool tls;
        std::string caFile;
        bool reached;
    };
    // Just one case is to succeed. An empty caFile leaves the system's authorities, which do not
    // know a certificate made a moment ago.
    const Case cases[] = {
        {"its own certificate trusted", service.port(), true, cert, true},
        {"only the system's authorities", service.port(), true, "", false},
        {"another certificate trusted", service.port(), true, otherCert, false},
        {"trusted, but made out to another name", misnamed.port(), true, wrongNameCert, false},
        {"plain HTTP to a TLS port", service.port(), false, "", false},
    };
    for (const auto& c : cases) {
        auto options = To(c.port);
        options.tls = c.tls;
        options.caFile = c.caFile;
        // One attempt with a short timeout, so each refusal arrives well within the 10 seconds
        // that AwaitReplies allows.
        options.readRetries = 0;
        options.timeoutSeconds = 2.0;
        // A new transport for each case, so neither a kept connection nor a pause after a failure
        // carries over into the next one.
        HttpTransport transport(options);
        transport.Send(TransportCall{1, "login", "", R"({"customId":"tls-device"})"});
        const auto [reply, frame] = AwaitReply(transport);
        EXPECT_EQ(reply.ok, c.reached) << c.what << ": " << reply.body.dump();
        if (!c.reached) {
            EXPECT_EQ(reply.body.value("error", ""), "NetworkError") << c.what;
        }
    }
    // A kept TLS connection carries the next call too.
    auto options = To(service.port());
    options.tls = true;
    options.caFile = cert;
    HttpTransport transport(options);
    transport.Send(TransportCall{1, "login", "", R"({"customId":"tls-device"})"});
    const std::string ticket = AwaitReply(transport).first.body.value("sessionTicket", "");
    ASSERT_FALSE(ticket.empty());
    transport.Send(TransportCall{2, "titleData", ticket, "{}"});
    EXPECT_TRUE(AwaitReply(transport).first.ok);

    options.caFile = (folder.path() / "missing.pem").string();
    // A caFile that cannot be read is reported when the transport is made, not with the first
    // call.
    EXPECT_THROW(HttpTransport{options}, std::runtime_error);
}

// The in-process transport serves as the reference: the same call goes to both in the same frame,
// and the paced HTTP transport must deliver in the very frame the other does.
TEST(HttpTransportTest, PacedAnswersComeAtTheFramesOfTheInProcessTransport) {
    TempFolder folder;
    ServiceProcess service(folder.path() / "service.log",
                           {"--database", (folder.path() / "service.db").string()});
    auto options = To(service.port());
    options.paced = true;
    HttpTransport http(options);
    platform::backend::InProcessTransport local(
        std::make_shared<server::BackendService>(":memory:"));
    const std::string body = R"({"customId":"device-a"})";
    // Moves the frame count past 0, since `frames` below uses 0 to mean that no answer has come
    // yet.
    FrameLoop::Step(5);
    // Sent in the same frame, both answers come in the same later frame.
    const int sent = platform::engine::Time::frameCount();
    http.Send(TransportCall{1, "login", "", body});
    local.Send(TransportCall{1, "login", "", body});
    std::vector<int> frames(2, 0);
    // There is no sleep in this loop, so frames pass much faster than in play, and the answer must
    // still be there at its frame however long the network takes. The check against sent + 60 ends
    // the loop if an answer never comes.
    while (frames[0] == 0 || frames[1] == 0) {
        FrameLoop::Step();
        ASSERT_LT(platform::engine::Time::frameCount(), sent + 60);
        for (int i = 0; i < 2; ++i) {
            for (const auto& reply : (i == 0 ? static_cast<IBackendTransport&>(http)
                                             : static_cast<IBackendTransport&>(local))
                                         .Poll()) {
                EXPECT_TRUE(reply.ok) << reply.body.dump();
                frames[i] = platform::engine::Time::frameCount();
            }
        }
    }
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_GT(frames[0], sent + 1);
    // Several calls come back in the order they were sent, as in process.
    for (std::uint64_t id = 10; id < 15; ++id) {
        // Sent without a ticket, so each is refused with NotAuthenticated. That is enough here:
        // the refusals come from the service, and only the order of their ids matters.
        http.Send(TransportCall{id, "titleData", "", "{}"});
    }
    std::vector<std::uint64_t> order;
    while (order.size() < 5) {
        FrameLoop::Step();
        for (const auto& reply : http.Poll()) {
            order.push_back(reply.id);
            EXPECT_EQ(reply.body.value("error", ""), "NotAuthenticated");
        }
    }
    EXPECT_EQ(order, (std::vector<std::uint64_t>{10, 11, 12, 13, 14}));
    EXPECT_EQ(http.Pending(), 0u);
}

TEST(HttpTransportTest, AnUnreachableServiceFailsCallsAtOnceUntilItIsBack) {
    TempFolder folder;
    auto service = std::make_unique<ServiceProcess>(
        folder.path() / "service.log",
        std::vector<std::string>{"--database", (folder.path() / "service.db").string()});
    // Starting a service and killing it yields a port on which nothing listens any more, so
    // connecting fails quickly and does not run into a timeout.
    const int port = service->port();
    service->Kill();
    auto options = To(port);
    options.offlineSeconds = 0.3;
    HttpTransport transport(options);
    const auto start = std::chrono::steady_clock::now();
    transport.Send(TransportCall{1, "login", "", R"({"customId":"a"})"});
    // A read, which may be retried after a failure. Even so both calls must have failed within 2
    // seconds.
    transport.Send(TransportCall{2, "leaderboard", "", "{}"});
    for (const auto& [reply, frame] : AwaitReplies(transport, 2)) {
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.body.value("error", ""), "NetworkError");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);

    // Back on the same port: once the offline pause is over, calls go through again.
    ServiceProcess again(folder.path() / "service.log",
                         {"--listen", "127.0.0.1:" + std::to_string(port), "--database",
                          (folder.path() / "service.db").string()});
    // Longer than the offline pause of 0.3 seconds set above; a call sent during the pause would
    // fail without reaching the service.
    std::this_thread::sleep_for(400ms);
    transport.Send(TransportCall{3, "login", "", R"({"customId":"a"})"});
    const auto [reply, frame] = AwaitReply(transport);
    EXPECT_TRUE(reply.ok) << reply.body.dump();
}

TEST(HttpTransportTest, ASilentServiceTimesOutAndOnlyReadsAreRetried) {
    SilentServer silent;
    auto options = To(silent.port());
    // Short values keep the whole run of attempts brief: three timeouts of 0.2 seconds with pauses
    // between them.
    options.timeoutSeconds = 0.2;
    options.readRetries = 2;
    options.backoffSeconds = 0.05;
    HttpTransport transport(options);
    transport.Send(TransportCall{1, "leaderboard", "ticket", "{}"});
    const auto [read, readFrame] = AwaitReply(transport);
    EXPECT_EQ(read.body.value("error", ""), "NetworkError");
    // The first attempt and the 2 retries of a read make 3 requests.
    EXPECT_EQ(silent.requests(), 3);
    transport.Send(TransportCall{2, "updateStatistics", "ticket", "{}"});
    const auto [write, writeFrame] = AwaitReply(transport);
    EXPECT_EQ(write.body.value("error", ""), "NetworkError");
    // Just one more than before. A write that got no answer may still have been carried out, so
    // sending it again could apply it twice.
    EXPECT_EQ(silent.requests(), 4);

    // A device without a network fails at once, without trying.
    platform::engine::Application::SetInternetReachability(
        platform::engine::NetworkReachability::NotReachable);
    transport.Send(TransportCall{3, "leaderboard", "ticket", "{}"});
    const auto [offline, offlineFrame] = AwaitReply(transport);
    EXPECT_EQ(offline.body.value("message", ""), "no network connection");
    // The count has not moved, so nothing was sent for this call.
    EXPECT_EQ(silent.requests(), 4);
}

// A TCP server on loopback that answers every request with one fixed HTTP response.
class FixedAnswerServer {
public:
    explicit FixedAnswerServer(std::string response) : response_(std::move(response)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        ::listen(fd_, 16);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd wait{fd_, POLLIN, 0};
                // Nothing came within 20 ms, or poll failed; going round again lets the loop look
                // at `stop_`.
                if (::poll(&wait, 1, 20) <= 0) {
                    continue;
                }
                const int client = ::accept(fd_, nullptr, nullptr);
                std::string request;
                char buffer[4096];
                // Up to the end of the request's head; the requests here carry small bodies.
                while (request.find("\r\n\r\n") == std::string::npos) {
                    const auto got = ::recv(client, buffer, sizeof buffer, 0);
                    if (got <= 0) {
                        break;
                    }
                    request.append(buffer, static_cast<std::size_t>(got));
                }
                std::size_t sent = 0;
                while (sent < response_.size()) {
                    // A single send may take only part of a large response, so the loop goes on
                    // from `sent` until everything is out. The deeply nested answer below is over
                    // 200000 bytes long.
                    const auto put =
                        ::send(client, response_.data() + sent, response_.size() - sent, 0);
                    if (put <= 0) {
                        break;
                    }
                    sent += static_cast<std::size_t>(put);
                }
                ::close(client);
            }
        });
    }
    ~FixedAnswerServer() {
        // As in SilentServer, the thread has to end before its listening socket is closed.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }

private:
    // Set before the thread starts and not changed afterwards, so the thread reads it without a
    // lock.
    std::string response_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(HttpTransportTest, AnAnswerNestedTooDeepIsAFailureNotACrash) {
    // Well-formed JSON, with 100000 arrays inside each other. It tests the depth alone, as a
    // parser that recurses once per level could use up its stack here.
    const std::string body =
        R"({"a":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    FixedAnswerServer server(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
        "Connection: close\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body);
    HttpTransport transport(To(server.port()));
    transport.Send(TransportCall{1, "leaderboard", "ticket", "{}"});
    const auto [reply, frame] = AwaitReply(transport);
    EXPECT_FALSE(reply.ok);
    // ServiceUnavailable and not NetworkError: an answer did arrive with status 200, but it cannot
    // be used.
    EXPECT_EQ(reply.body.value("error", ""), "ServiceUnavailable") << reply.body.dump();
}

// A write is not repeated after a timeout, as the silent server's test shows, so the transport has
// to cope with a dead kept connection in some other way than by treating the write as failed.
TEST(HttpTransportTest, AKeptConnectionTheServiceClosedIsReplacedWithoutLosingAWrite) {
    TempFolder folder;
    ServiceProcess service(
        folder.path() / "service.log",
        {"--database", (folder.path() / "service.db").string(), "--idle-timeout", "0.2"});
    HttpTransport transport(To(service.port()));
    transport.Send(TransportCall{1, "login", "", R"({"customId":"a"})"});
    const std::string ticket = AwaitReply(transport).first.body.value("sessionTicket", "");
    ASSERT_FALSE(ticket.empty());
    // Longer than the service's idle timeout of 0.2, so the connection kept from the login has
    // been closed from the other end when the write is sent.
    std::this_thread::sleep_for(500ms);
    transport.Send(TransportCall{2, "updateStatistics", ticket,
                                 R"({"statistics":[{"statisticName":)"
                                 R"("GlobalKillLeaderboard_MaxNum","value":3}]})"});
    const auto [reply, frame] = AwaitReply(transport);
    EXPECT_TRUE(reply.ok) << reply.body.dump();
}

}  // namespace

}  // namespace http_transport_test
