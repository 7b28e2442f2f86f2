#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/ads/AdError.h"
#include "platform/engine/MulticastDelegate.h"
#include "platform/engine/Screen.h"

namespace platform::ads {

// One loaded app-open advertisement. Its events arrive on the main thread in a later frame.
class AppOpenAd {
public:
    virtual ~AppOpenAd() = default;

    virtual void Show() = 0;

    engine::MulticastDelegate<void()> OnAdFullScreenContentOpened;
    engine::MulticastDelegate<void()> OnAdFullScreenContentClosed;
    engine::MulticastDelegate<void(const AdError&)> OnAdFullScreenContentFailed;
    engine::MulticastDelegate<void()> OnAdImpressionRecorded;
    engine::MulticastDelegate<void(long long)> OnAdPaid;
};

// A plain request (no targeting); kept as a type so calls read like the service's own.
struct AdRequest {};

// The app-open advertisement service.
class AppOpenService {
public:
    // Exactly one of `ad` and `error` is set.
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;

    virtual ~AppOpenService() = default;

    virtual void Initialize(std::function<void()> completed) = 0;
    // Answers in a later frame, on the main thread.
    virtual void Load(std::string_view adUnitId, engine::ScreenOrientation orientation,
                      const AdRequest& request, LoadCallback callback) = 0;
};

}  // namespace platform::ads
