/*
 * Translates error codes to their text names and back by searching one shared table, so a name
 * produced from a listed code reads back as that code.
 */
#include "server/ErrorCode.h"

#include <array>
#include <utility>

namespace server {

namespace {

// A new code needs a row here and a larger size. With a size above the number of rows, the spare
// ones would pair InvalidRequest with an empty name.
constexpr std::array<std::pair<ErrorCode, std::string_view>, 15> kNames{{
    {ErrorCode::InvalidRequest, "InvalidRequest"},
    {ErrorCode::NotAuthenticated, "NotAuthenticated"},
    {ErrorCode::AccountNotFound, "AccountNotFound"},
    {ErrorCode::InvalidCustomId, "InvalidCustomId"},
    {ErrorCode::InvalidDisplayName, "InvalidDisplayName"},
    {ErrorCode::InvalidAvatarUrl, "InvalidAvatarUrl"},
    {ErrorCode::InvalidPublisherData, "InvalidPublisherData"},
    {ErrorCode::StatisticNotFound, "StatisticNotFound"},
    {ErrorCode::InvalidStatisticValue, "InvalidStatisticValue"},
    {ErrorCode::InvalidLeaderboardRequest, "InvalidLeaderboardRequest"},
    {ErrorCode::InvalidContentKey, "InvalidContentKey"},
    {ErrorCode::ContentNotFound, "ContentNotFound"},
    {ErrorCode::TooManyRequests, "TooManyRequests"},
    {ErrorCode::ServiceUnavailable, "ServiceUnavailable"},
    {ErrorCode::NetworkError, "NetworkError"},
}};

}  // namespace

std::string_view ErrorCodeName(ErrorCode code) {
    for (const auto& [value, name] : kNames) {
        if (value == code) {
            return name;
        }
    }
    // Reached only for a value without a row; this text does not convert back to a code.
    return "Unknown";
}

std::optional<ErrorCode> ErrorCodeFromName(std::string_view name) {
    for (const auto& [value, text] : kNames) {
        // The match is exact, including case: "networkerror" gives none.
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace server
