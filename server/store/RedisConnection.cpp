/*
 * Keeps one blocking hiredis connection and runs commands on it, singly or as a pipelined batch.
 * Both ways get the context from Open(), which connects and authenticates only while context_ is
 * null. A transport failure goes through Drop(), so the next call connects afresh, while an error
 * reply leaves the connection open because that exchange is complete. Nothing here locks, so calls
 * on one object must not overlap.
 */
#include "server/store/RedisConnection.h"

#include <cstdlib>

#include <hiredis/hiredis.h>

#include "server/DatabaseError.h"

namespace server {

void RedisConnection::ReplyFree::operator()(redisReply* reply) const {
    freeReplyObject(reply);
}

RedisConnection::RedisConnection(std::string url, std::string password)
    : url_(std::move(url)), password_(std::move(password)) {
    if (!IsAddress(url_)) {
        throw DatabaseError("not a Redis address (unix:///path or redis://host:port): " + url_);
    }
}

RedisConnection::~RedisConnection() {
    Drop();
}

bool RedisConnection::IsAddress(const std::string& url) {
    return (url.rfind("unix://", 0) == 0 && url.size() > 7) ||
           (url.rfind("redis://", 0) == 0 && url.size() > 8);
}

void RedisConnection::Drop() {
    if (context_ != nullptr) {
        redisFree(context_);
        // Open() and a later Drop() both test this pointer; left set, it would be reused or freed
        // twice.
        context_ = nullptr;
    }
}

std::string RedisConnection::Text(const redisReply* reply) {
    // The explicit length keeps text that contains zero bytes whole.
    return reply->str != nullptr ? std::string(reply->str, reply->len) : std::string();
}

redisContext& RedisConnection::Open() {
    if (context_ != nullptr) {
        return *context_;
    }
    const timeval timeout{2, 0};
    redisContext* context = nullptr;
    if (url_.rfind("unix://", 0) == 0) {
        context = redisConnectUnixWithTimeout(url_.substr(7).c_str(), timeout);
    } else {
        const std::string address = url_.substr(8);
        const auto colon = address.rfind(':');
        const std::string host = address.substr(0, colon);
        const int port = colon == std::string::npos ? 6379 : std::atoi(address.c_str() + colon + 1);
        context = redisConnectWithTimeout(host.c_str(), port, timeout);
    }
    // A failed connect normally still returns a context carrying the error; null means it could
    // not be allocated. The message is copied first because errstr lives inside the context being
    // freed.
    if (context == nullptr || context->err != 0) {
        const std::string message = context != nullptr ? context->errstr : "out of memory";
        redisFree(context);
        throw DatabaseError("cannot reach Redis at " + url_ + ": " + message);
    }
    // The timeout given at connect covers only connecting; this one bounds the later reads and
    // writes.
    redisSetTimeout(context, timeout);
    if (!password_.empty()) {
        const char* argv[] = {"AUTH", password_.data()};
        const std::size_t lengths[] = {4, password_.size()};
        Reply reply(static_cast<redisReply*>(redisCommandArgv(context, 2, argv, lengths)));
        if (!reply || reply->type == REDIS_REPLY_ERROR) {
            // The reply may name the cause, never the password.
            const std::string message = reply ? Text(reply.get()) : context->errstr;
            redisFree(context);
            throw DatabaseError("Redis at " + url_ + " refused the password: " + message);
        }
    }
    // Stored only once AUTH has passed, so a later call never picks up an unauthenticated context.
    context_ = context;
    return *context_;
}

RedisConnection::Reply RedisConnection::Command(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const auto& argument : arguments) {
        argv.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    Reply reply(static_cast<redisReply*>(
        redisCommandArgv(&Open(), static_cast<int>(argv.size()), argv.data(), lengths.data())));
    if (!reply) {
        // Copied before Drop() frees the context that holds the text.
        const std::string message = context_->errstr;
        Drop();
        throw DatabaseError("the Redis connection failed: " + message);
    }
    if (reply->type == REDIS_REPLY_ERROR) {
        throw DatabaseError("Redis refused " + arguments.front() + ": " + Text(reply.get()));
    }
    return reply;
}

std::vector<RedisConnection::Reply> RedisConnection::Pipeline(
    const std::vector<std::vector<std::string>>& commands) {
    redisContext& connection = Open();
    for (const auto& arguments : commands) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const auto& argument : arguments) {
            argv.push_back(argument.data());
            lengths.push_back(argument.size());
        }
        // This only adds to the output buffer; the first redisGetReply below does the sending.
        if (redisAppendCommandArgv(&connection, static_cast<int>(argv.size()), argv.data(),
                                   lengths.data()) != REDIS_OK) {
            Drop();
            throw DatabaseError("the Redis connection failed while sending");
        }
    }
    std::vector<Reply> replies;
    std::string refused;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        if (redisGetReply(&connection, &raw) != REDIS_OK || raw == nullptr) {
            Drop();
            throw DatabaseError("the Redis connection failed while answering");
        }
        Reply reply(static_cast<redisReply*>(raw));
        // Only the first refusal is kept, and reading goes on: an unread reply would be taken for
        // the answer to the next command. The commands after a refused one have still been sent.
        if (reply->type == REDIS_REPLY_ERROR && refused.empty()) {
            refused = Text(reply.get());
        }
        replies.push_back(std::move(reply));
    }
    if (!refused.empty()) {
        throw DatabaseError("Redis refused a command: " + refused);
    }
    return replies;
}

}  // namespace server
