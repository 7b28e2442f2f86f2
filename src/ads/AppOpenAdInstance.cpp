/*
 * Keeps one advertisement for one unit id and takes it through load, hold, show and reload. LoadAd
 * guards each request, and the answer arrives in OnLoaded, which stores either the advertisement
 * with its load time or the failure time that IsCoolingDown reads. When a shown advertisement
 * ends, OnAdGone drops it and calls LoadAd again. The callbacks hold weak pointers, so the object
 * must be owned by a shared_ptr, as Create arranges.
 */
#include "ads/AppOpenAdInstance.h"

#include <utility>

#include "platform/ads/AdServices.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

using platform::engine::Debug;

// The constructor cannot start the load itself: weak_from_this gives an empty pointer until
// make_shared has finished, and the callback would then drop its result.
std::shared_ptr<AppOpenAdInstance> AppOpenAdInstance::Create(std::string adUnitId, int layer) {
    auto unit = std::make_shared<AppOpenAdInstance>(std::move(adUnitId), layer);
    unit->LoadAd();
    return unit;
}

AppOpenAdInstance::AppOpenAdInstance(std::string adUnitId, int layer)
    : AD_UNIT_ID(std::move(adUnitId)), layer(layer) {}

bool AppOpenAdInstance::IsCoolingDown() const {
    // A failure at 3 s blocks until 3 + 30 = 33 s. The initial 0 gives a limit of 0 and the
    // success mark -1 gives -11, neither of which lies ahead of the clock, so neither blocks.
    return platform::engine::Time::realtimeSinceStartup() < lastFailedTime + lastFailedTime * 10;
}

bool AppOpenAdInstance::IsAdAvailable() const {
    // LoadedTime is only meaningful with an advertisement held.
    return ad != nullptr &&
           platform::engine::Clock::UtcNowMilliseconds() - LoadedTime < kUsableMilliseconds;
}

void AppOpenAdInstance::LoadAd() {
    if (IsAdAvailable() || isAdLoading || IsCoolingDown()) {
        return;
    }
    isAdLoading = true;
    std::weak_ptr<AppOpenAdInstance> weak = weak_from_this();
    platform::ads::AdServices::AppOpen().Load(
        AD_UNIT_ID, platform::engine::Screen::orientation(), platform::ads::AdRequest{},
        [weak](std::shared_ptr<platform::ads::AppOpenAd> loaded,
               const platform::ads::AdError* error) {
            if (auto self = weak.lock()) {
                self->OnLoaded(std::move(loaded), error);
            }
        });
}

void AppOpenAdInstance::OnLoaded(std::shared_ptr<platform::ads::AppOpenAd> loaded,
                                 const platform::ads::AdError* error) {
    if (error != nullptr || loaded == nullptr) {
        lastFailedTime = platform::engine::Time::realtimeSinceStartup();
        const std::string reason = error != nullptr ? error->description : "no advertisement";
        Debug::Log("Failed to load the ad t" + std::to_string(layer) + ".(resoan:" + reason + ")");
        isAdLoading = false;
        return;
    }
    lastFailedTime = -1;
    ad = std::move(loaded);
    LoadedTime = platform::engine::Clock::UtcNowMilliseconds();
    Debug::Log("Open ad t" + std::to_string(layer) + " loaded!");
    isAdLoading = false;
}

bool AppOpenAdInstance::ShowAdIfAvailable() {
    if (!IsAdAvailable()) {
        return false;
    }
    std::weak_ptr<AppOpenAdInstance> weak = weak_from_this();
    std::weak_ptr<platform::ads::AppOpenAd> shown = ad;
    // Only the advertisement that was shown may clear the unit: a newer one may be held by then.
    auto gone = [weak, shown] {
        auto self = weak.lock();
        // LoadAd may replace an advertisement that passes 4 hours while still on screen; the
        // pointers then differ and the new one is kept.
        if (self && !shown.expired() && self->ad == shown.lock()) {
            self->OnAdGone();
        }
    };
    ad->OnAdFullScreenContentClosed.Add(gone);
    ad->OnAdFullScreenContentFailed.Add([gone](const platform::ads::AdError&) { gone(); });
    ad->Show();
    return true;
}

void AppOpenAdInstance::OnAdGone() {
    // Cleared first, since LoadAd returns early while a usable advertisement is held.
    ad = nullptr;
    LoadAd();
}
