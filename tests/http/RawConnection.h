/*
 * Builds HTTP/1.1 request texts, sends them as raw bytes over one blocking IPv4 socket, and cuts
 * the answers back out of the byte stream. Incoming bytes pass through Receive into one pending
 * buffer, from which Read takes a response once its head and body are complete. Read and
 * ClosedWithin turn their timeout into a fixed deadline, so a peer that trickles bytes cannot
 * extend the wait. Answers come out in arrival order, so one left unread is what the next Read or
 * Exchange returns.
 */
#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A plain TCP connection to a loopback server for tests that speak HTTP by hand: well-behaved
// requests, or hostile bytes, slow writes and connections left open. Optionally from another
// loopback address (127.0.0.2), which the server counts as another client.
class RawConnection {
public:
    struct Response {
        int status = 0;
        std::string head;
        std::string body;
        // Holds a discarded value, not an exception, when the body is empty or is not JSON.
        nlohmann::json json;
    };

    explicit RawConnection(int port, const char* from = nullptr) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (from != nullptr) {
            sockaddr_in local{};
            // The port stays 0, so the system picks a free one and only the source address is
            // fixed.
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &local.sin_addr);
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
                throw std::runtime_error("cannot bind to " + std::string(from));
            }
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        // A refused connection does not throw; callers learn of it through connected().
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~RawConnection() { ::close(fd_); }
    // The destructor closes the descriptor, so a copy would close it a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    // False once the peer has closed or reset the connection.
    bool Send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to
            // a closed peer into an error return; otherwise SIGPIPE would end the test process.
            const auto n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // `headers`: further "Name: value\r\n" lines.
    static std::string Post(const std::string& request, const std::string& body,
                            const std::string& ticket = {}, const std::string& headers = {}) {
        std::string text = "POST /v1/" + request + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers;
        if (!ticket.empty()) {
            text += "Authorization: Bearer " + ticket + "\r\n";
        }
        text += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n\r\n" + body;
        return text;
    }
    static std::string Get(const std::string& path) {
        return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    }

    // One response (head and a Content-Length body), or none when the connection closed or
    // nothing complete came within `timeout`.
    std::optional<Response> Read(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto end = pending_.find("\r\n\r\n");
            if (end != std::string::npos) {
                Response response;
                response.head = pending_.substr(0, end);
                std::size_t length = 0;
                // Header names are case-insensitive. Lowercasing keeps every offset, so the
                // position also fits the original head; 15 is the length of "content-length:".
                // Without the header the body counts as empty.
                const auto at = Lower(response.head).find("content-length:");
                if (at != std::string::npos) {
                    length = std::stoul(response.head.substr(at + 15));
                }
                // With a head of 60 bytes and a length of 12, 76 bytes must be there, the 4 being
                // the blank line's separator. Until then the loop receives more and parses the
                // head again.
                if (pending_.size() >= end + 4 + length) {
                    response.body = pending_.substr(end + 4, length);
                    // Bytes beyond this response stay for the next Read.
                    pending_.erase(0, end + 4 + length);
                    // In "HTTP/1.1 200 OK" the status code starts at offset 9.
                    response.status = std::stoi(response.head.substr(9, 3));
                    response.json = nlohmann::json::parse(response.body, nullptr, false);
                    return response;
                }
            }
            if (!Receive(deadline)) {
                return std::nullopt;
            }
        }
    }

    // Whether the peer closes the connection within `timeout` (unread answers are skipped).
    bool ClosedWithin(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (Receive(deadline)) {
            pending_.clear();
        }
        // Receive also stops at the deadline, so only this flag tells a close from a timeout.
        return closed_;
    }

    // Sends, then reads the answer.
    std::optional<Response> Exchange(const std::string& bytes) {
        if (!Send(bytes)) {
            return std::nullopt;
        }
        return Read();
    }

private:
    // Appends what arrives before the deadline; false at the deadline or when closed.
    bool Receive(std::chrono::steady_clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // The remainder is in whole milliseconds, so less than one left counts as expired.
        if (left <= 0 || closed_) {
            return false;
        }
        pollfd wait{fd_, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left)) <= 0) {
            return false;
        }
        char buffer[8192];
        const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
        // 0 is an orderly close and a negative result an error such as a reset; both count as
        // closed.
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        pending_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    static std::string Lower(std::string text) {
        for (char& c : text) {
            // tolower is undefined for negative values, which a plain char can hold for bytes
            // above 127.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    }

    int fd_ = -1;
    bool connected_ = false;
    // Set only by Receive; a failed Send leaves it unchanged.
    bool closed_ = false;
    std::string pending_;
};
