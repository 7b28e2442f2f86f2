#pragma once

#include <memory>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

namespace server {

// One connection to Redis, opened on first use and again after a failure, so a Redis restart
// costs the calls made while it was away and nothing after. Every wait has a 2 s deadline.
// Failures (Redis unreachable, an error reply) throw DatabaseError.
class RedisConnection {
public:
    struct ReplyFree {
        void operator()(redisReply* reply) const;
    };
    using Reply = std::unique_ptr<redisReply, ReplyFree>;

    // "unix:///path/to/redis.sock" or "redis://host:port"; with a password, each new
    // connection authenticates first.
    explicit RedisConnection(std::string url, std::string password = {});
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // Whether `url` has one of the two forms.
    static bool IsAddress(const std::string& url);

    // Runs one command; throws on a transport failure or an error reply.
    Reply Command(const std::vector<std::string>& arguments);
    // Sends many commands in one round trip and checks every reply; the replies, in order.
    std::vector<Reply> Pipeline(const std::vector<std::vector<std::string>>& commands);
    // A reply's text (empty for a reply without one).
    static std::string Text(const redisReply* reply);
    const std::string& url() const { return url_; }

private:
    redisContext& Open();
    void Drop();

    std::string url_;
    std::string password_;
    redisContext* context_ = nullptr;
};

}  // namespace server
