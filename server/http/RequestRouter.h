#pragma once

#include <string>
#include <string_view>

#include "server/http/ServiceGate.h"
#include "server/http/ServiceMetrics.h"

namespace server::http {

// One answer of the HTTP layer: status, body and its type, and the request name for metrics
// and the access log.
struct HttpAnswer {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string request;
};

// Maps requests to the service: POST /v1/<request> with the session ticket as
// "Authorization: Bearer <ticket>" and the request record as a JSON body; GET /health and
// GET /metrics. Everything else gets a JSON error with 404 or 405. Service errors keep their
// JSON form and get the HTTP status that fits their code.
class RequestRouter {
public:
    RequestRouter(ServiceGate& gate, ServiceMetrics& metrics) : gate_(gate), metrics_(metrics) {}

    HttpAnswer Route(std::string_view method, std::string_view target,
                     std::string_view authorization, std::string_view body,
                     const std::string& remoteAddress);

    // The HTTP status of a service error code name.
    static int StatusOf(std::string_view errorName);
    // A JSON error body: {"error": name, "message": text}.
    static std::string ErrorBody(std::string_view errorName, const std::string& message);
    // The ticket of an Authorization header value ("Bearer <ticket>"); empty when none.
    static std::string BearerTicket(std::string_view authorization);

private:
    ServiceGate& gate_;
    ServiceMetrics& metrics_;
};

}  // namespace server::http
