/*
 * Turns one HTTP request into an answer: the health and metrics pages are built here, while a POST
 * under the prefix goes through the gate to the backend. The ticket comes from the Authorization
 * value, the backend's JSON reply becomes the body, and the error name of a failed reply picks the
 * status. Route() blocks its thread while the gate has no free service.
 */
#include "server/http/RequestRouter.h"

#include <nlohmann/json.hpp>

#include "server/TextRules.h"

namespace server::http {

namespace {

constexpr std::string_view kPrefix = "/v1/";

std::string Dump(const nlohmann::json& body) {
    // Replace, never throw: an answer always goes out.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

int RequestRouter::StatusOf(std::string_view errorName) {
    if (errorName == "NotAuthenticated") {
        return 401;
    }
    if (errorName == "AccountNotFound" || errorName == "ContentNotFound" ||
        errorName == "StatisticNotFound") {
        return 404;
    }
    if (errorName == "TooManyRequests") {
        return 429;
    }
    if (errorName == "ServiceUnavailable") {
        return 503;
    }
    // Names not listed above, the empty one included, get 400.
    return 400;
}

std::string RequestRouter::ErrorBody(std::string_view errorName, const std::string& message) {
    return Dump({{"error", errorName}, {"message", TextRules::ValidUtf8(message)}});
}

std::string RequestRouter::BearerTicket(std::string_view authorization) {
    constexpr std::string_view kScheme = "Bearer ";
    // The scheme must match in case and be followed by a space. "Bearer " alone is 7 characters
    // and counts as no ticket, while "Bearer   abc " gives "abc".
    if (authorization.size() <= kScheme.size() ||
        authorization.substr(0, kScheme.size()) != kScheme) {
        return {};
    }
    std::string_view ticket = authorization.substr(kScheme.size());
    while (!ticket.empty() && ticket.front() == ' ') {
        ticket.remove_prefix(1);
    }
    while (!ticket.empty() && ticket.back() == ' ') {
        ticket.remove_suffix(1);
    }
    return std::string(ticket);
}

HttpAnswer RequestRouter::Route(std::string_view method, std::string_view target,
                                std::string_view authorization, std::string_view body,
                                const std::string& remoteAddress) {
    HttpAnswer answer;
    // Without a '?' find() returns npos and substr() keeps the whole target; "/health?full=1" is
    // matched as "/health".
    const std::string_view path = target.substr(0, target.find('?'));
    if (path == "/health" || path == "/metrics") {
        answer.request = std::string(path.substr(1));
        if (method != "GET" && method != "HEAD") {
            answer.status = 405;
            answer.body = ErrorBody("InvalidRequest", std::string(path) + " takes GET only");
        } else if (path == "/metrics") {
            answer.contentType = "text/plain; version=0.0.4";
            answer.body = metrics_.Render();
        } else if (gate_.Healthy()) {
            answer.body = R"({"status":"ok"})";
        } else {
            answer.status = 503;
            answer.body = ErrorBody("ServiceUnavailable", "the service is stopping");
        }
        return answer;
    }
    // substr() clamps its length, so a path shorter than the prefix just compares unequal. This
    // test precedes the method test: GET /other is 404, GET /v1/name is 405.
    if (path.substr(0, kPrefix.size()) != kPrefix) {
        answer.status = 404;
        answer.request = "unknown";
        answer.body = ErrorBody("InvalidRequest", "no such address; requests are POST /v1/<name>");
        return answer;
    }
    answer.request = std::string(path.substr(kPrefix.size()));
    if (method != "POST") {
        answer.status = 405;
        answer.body = ErrorBody("InvalidRequest", "requests are sent with POST");
        return answer;
    }
    // The seconds counted below include the wait for a free service, so they grow when calls queue
    // up.
    const auto reply =
        gate_.Handle(answer.request, BearerTicket(authorization), body, remoteAddress);
    metrics_.CountStore(reply.seconds);
    answer.body = Dump(reply.reply.body);
    if (!reply.reply.ok) {
        const auto& error = reply.reply.body["error"];
        // An error that is not a string becomes the empty name and so 400; a successful reply
        // keeps the default 200.
        answer.status = StatusOf(error.is_string() ? error.get<std::string>() : "");
    }
    return answer;
}

}  // namespace server::http
