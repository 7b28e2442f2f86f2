#pragma once

#include <string>

#include "server/ErrorCode.h"

namespace server {

// A refused request: what went wrong and a message a developer can act on.
struct ServiceError {
    ErrorCode code = ErrorCode::InvalidRequest;
    std::string message;
};

}  // namespace server
