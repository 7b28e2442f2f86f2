#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "server/ServiceResult.h"

namespace server {

// Turns the bytes of a request in the JSON form into a JSON object that fits the request's
// shape (RequestShape), refusing with InvalidRequest what the plain JSON reader would accept
// or choke on: bodies over the size limit, a NUL byte (the reader stops there and ignores the
// rest), nesting deeper than kMaxDepth (bounded while reading, so no hostile body can exhaust
// the stack), a member given twice (the reader keeps the last), and members of another type.
// Messages quote outside bytes only as valid UTF-8.
class RequestParser {
public:
    // The records nest four levels at most.
    static constexpr int kMaxDepth = 16;

    static ServiceResult<nlohmann::json> Parse(std::string_view request, std::string_view body);
};

}  // namespace server
