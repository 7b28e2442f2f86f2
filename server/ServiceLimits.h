/*
 * Gathers the numeric bounds as compile-time constants that can be read without creating an
 * object.
 */
#pragma once

#include <cstddef>

namespace server {

// The sizes the service accepts; anything beyond is refused with a clear error.
struct ServiceLimits {
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
    static constexpr std::size_t kMaxCustomIdBytes = 100;
    static constexpr std::size_t kMinDisplayNameChars = 3;
    static constexpr std::size_t kMaxDisplayNameChars = 24;
    static constexpr std::size_t kMaxAvatarUrlBytes = 256;
    static constexpr std::size_t kMaxPublisherKeyBytes = 64;
    // 32768 bytes, half of kMaxBodyBytes, so two values of this size leave no room in a body for
    // anything around them.
    static constexpr std::size_t kMaxPublisherValueBytes = 32 * 1024;
    static constexpr std::size_t kMaxPublisherEntriesPerRequest = 10;
    static constexpr std::size_t kMaxPublisherEntriesPerPlayer = 64;
    static constexpr std::size_t kMaxStatisticsPerRequest = 10;
    // The largest signed 32-bit number, held in a wider type so that larger inputs can be compared
    // with it.
    static constexpr long long kMaxStatisticValue = 2147483647;
    static constexpr int kMaxLeaderboardResults = 100;
    // Adding kMaxLeaderboardResults gives 1000000100, which still fits a 32-bit int.
    static constexpr int kMaxLeaderboardStart = 1000000000;
    static constexpr std::size_t kMaxKeysPerRequest = 32;
    static constexpr std::size_t kMaxContentKeyBytes = 128;
    static constexpr std::size_t kMaxLocationsShown = 10;
};

}  // namespace server
