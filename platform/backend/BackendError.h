#pragma once

#include <string>

#include "server/ErrorCode.h"

namespace platform::backend {

// Why a backend request failed, as the client reports it.
struct BackendError {
    server::ErrorCode error = server::ErrorCode::NetworkError;
    // The request's name in the service's JSON form ("login", "leaderboard", ...).
    std::string request;
    std::string errorMessage;

    std::string ErrorName() const { return std::string(server::ErrorCodeName(error)); }
    // Everything known about the failure on one line, for logs.
    std::string GenerateErrorReport() const {
        return request + " failed: " + ErrorName() + ": " + errorMessage;
    }
};

}  // namespace platform::backend
