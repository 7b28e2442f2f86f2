#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdError.h"
#include "platform/engine/MulticastDelegate.h"

namespace platform::ads {

enum class AdFormat { RewardedVideo, Interstitial, Banner };

// Where a banner sits on the screen; the numbers are the service's own.
enum class BannerPosition { Top = 1, Bottom = 2 };

// The reward of a rewarded-video placement.
struct Placement {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

// The ad-mediation service: rewarded video, interstitial and rectangle banner. Every event is
// raised on the main thread in a later frame than the call that caused it.
class MediationService {
public:
    virtual ~MediationService() = default;

    virtual void Init(std::string_view appKey, const std::vector<AdFormat>& formats) = 0;
    virtual void ValidateIntegration() = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    virtual void ShouldTrackNetworkState(bool track) = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;

    virtual void DestroyBanner() = 0;
    // `size` is the service's size name ("RECTANGLE", "BANNER", ...).
    virtual void LoadBanner(std::string_view size, BannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;

    virtual void OnApplicationPause(bool paused) = 0;

    // [SECTION] Events
    engine::MulticastDelegate<void()> InterstitialReady;
    engine::MulticastDelegate<void(const AdError&)> InterstitialLoadFailed;
    engine::MulticastDelegate<void()> InterstitialOpened;
    engine::MulticastDelegate<void(const AdError&)> InterstitialShowFailed;
    engine::MulticastDelegate<void()> InterstitialClosed;

    engine::MulticastDelegate<void(bool)> RewardedVideoAvailabilityChanged;
    engine::MulticastDelegate<void()> RewardedVideoOpened;
    engine::MulticastDelegate<void(const Placement&)> RewardedVideoRewarded;
    engine::MulticastDelegate<void(const AdError&)> RewardedVideoShowFailed;
    engine::MulticastDelegate<void()> RewardedVideoClosed;

    engine::MulticastDelegate<void()> BannerLoaded;
    engine::MulticastDelegate<void(const AdError&)> BannerLoadFailed;
};

}  // namespace platform::ads
