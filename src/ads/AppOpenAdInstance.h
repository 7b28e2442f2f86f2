#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "platform/ads/AppOpenService.h"

// One app-open advertisement unit: keeps one advertisement loaded, usable for 4 hours.
//
// A failed load at T seconds after start blocks new loads until 11 x T seconds after start (the
// failure moment plus ten times itself), so units that fail early retry soon and units that fail
// late back off for longer.
class AppOpenAdInstance : public std::enable_shared_from_this<AppOpenAdInstance> {
public:
    static constexpr std::int64_t kUsableMilliseconds = 4LL * 60 * 60 * 1000;
    static constexpr std::int64_t kMinimumDate = std::numeric_limits<std::int64_t>::min();

    // Makes the unit and starts its first load at once.
    static std::shared_ptr<AppOpenAdInstance> Create(std::string adUnitId, int layer);

    AppOpenAdInstance(std::string adUnitId, int layer);

    // Requests an advertisement unless one is usable, a request is under way, or the unit is
    // cooling down after a failure.
    void LoadAd();
    // An advertisement is held and was loaded less than 4 hours ago (device clock, UTC).
    bool IsAdAvailable() const;
    bool IsCoolingDown() const;
    // Shows the held advertisement if it is usable; returns whether it did. Dismissed or failed
    // to present, the advertisement is dropped and the next one is requested at once.
    bool ShowAdIfAvailable();

    std::string AD_UNIT_ID;
    int layer = -1;
    std::shared_ptr<platform::ads::AppOpenAd> ad;
    // Milliseconds since the Unix epoch, UTC.
    std::int64_t LoadedTime = kMinimumDate;
    bool isAdLoading = false;
    // Seconds since start at the last failure; 0 initially, -1 after a success.
    float lastFailedTime = 0.0f;

private:
    void OnLoaded(std::shared_ptr<platform::ads::AppOpenAd> loaded,
                  const platform::ads::AdError* error);
    void OnAdGone();
};
