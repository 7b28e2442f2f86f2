#pragma once

#include <optional>
#include <string_view>

namespace server {

// Why a request failed. The names travel in answers and logs.
enum class ErrorCode {
    InvalidRequest,    // malformed body, unknown request, wrong member types, oversized body
    NotAuthenticated,  // missing, unknown or expired session ticket
    AccountNotFound,   // no such player (or login without create for an unknown id)
    InvalidCustomId,
    InvalidDisplayName,
    InvalidAvatarUrl,
    InvalidPublisherData,  // key or value size, key characters, too many entries
    StatisticNotFound,     // a statistic the title does not define
    InvalidStatisticValue,
    InvalidLeaderboardRequest,
    InvalidContentKey,
    ContentNotFound,
    TooManyRequests,     // the session's rate limit
    ServiceUnavailable,  // storage failure; nothing was written
    NetworkError,        // the client could not reach the service (never sent by the service)
};

std::string_view ErrorCodeName(ErrorCode code);
std::optional<ErrorCode> ErrorCodeFromName(std::string_view name);

}  // namespace server
