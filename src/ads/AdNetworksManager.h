#pragma once

#include <functional>
#include <string>

#include "ui/framework/IBannerAds.h"

#include "platform/ads/AdError.h"
#include "platform/ads/MediationService.h"
#include "platform/engine/Behaviour.h"

// Keeps a rewarded video, an interstitial and a rectangle banner of the mediation service
// loaded in the background, and answers the lobby and the battle with ready-queries and show
// calls. Callers decide when an advertisement fits and what it pays.
//
// Reached through `instance` (set when the object is created, cleared when it is destroyed); it
// lives on the persistent boot object so the lobby and the battle share it. The loading view's
// banner is this object (FGUILoadingView::bannerAds).
//
// Loads back off for 20 seconds after a failure; the banner's first load goes out no earlier
// than 20 seconds after the application started. Only one rewarded-video caller is remembered:
// a second ShowRewardVedio before the first video ends replaces the stored callback, and a video
// closed before the reward was earned calls nothing.
class AdNetworksManager : public platform::engine::Behaviour, public IBannerAds {
public:
    static AdNetworksManager* instance;

    // Seconds a failed load waits before the next attempt.
    static constexpr float kRetrySeconds = 20.0f;
    static constexpr const char* kBannerSize = "RECTANGLE";

    AdNetworksManager();
    ~AdNetworksManager() override;

    // The component type name in object descriptions: { "type": "AdNetworksManager" }.
    static constexpr const char* kTypeName = "AdNetworksManager";
    static void RegisterComponentType();

    // Becomes `instance` and the loading view's banner.
    void Awake() override;
    // Starts the mediation service (application key from the advertising settings).
    void Start() override;
    // With a network connection: tops up the interstitial and the banner.
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // [SECTION] Rewarded video
    // callBack(true) when the reward was earned; callBack(false) at once when no video is
    // available, or later when showing failed. Closing the video early calls nothing.
    void ShowRewardVedio(std::function<void(bool)> callBack);
    bool IsPartnerAdsRewardVideoReady() const { return _rewardedVideoLoaded; }

    // [SECTION] Interstitial
    // True when the service reports an interstitial ready.
    bool IsPartnerAdsVideoReady() const;
    // The action is kept as InterstitialCallBack; closing the interstitial does not run it.
    void ShowInterstitial(std::function<void()> callBack);

    // [SECTION] Banner
    void ShowBanner() override;
    void HideBanner() override;
    bool IsBannerLoaded() const override { return _isBannerLoaded; }

    // Fields, read directly by other classes.
    std::string appKey;
    bool _initialized = false;
    bool _isBannerLoaded = false;
    bool _isBannerShowing = false;
    bool _isBannerLoading = false;
    // Seconds since start at the last banner failure; 0 after a success.
    float _bannerLastFailed = 0.0f;
    std::function<void()> InterstitialCallBack;
    bool _intersitialLoading = false;
    // Seconds since start at the last interstitial failure; 0 after a success.
    float _lastInterstitialFailed = 0.0f;
    std::function<void(bool)> rewardVideoCallBack;
    bool _rewardedVideoLoaded = false;

private:
    void LoadInterstitial();
    void LoadBanner();
    void Subscribe();
    void Unsubscribe();

    // [SECTION] Service events
    void InterstitialOnAdReadyEvent();
    void InterstitialOnAdLoadFailed(const platform::ads::AdError& error);
    void InterstitialOnAdClosedEvent();
    void RewardedVideoOnAdAvailable(bool available);
    void RewardedVideoOnAdRewardedEvent(const platform::ads::Placement& placement);
    void RewardedVideoOnAdShowFailedEvent(const platform::ads::AdError& error);
    void BannerOnAdLoadedEvent();
    void BannerOnAdLoadFailedEvent(const platform::ads::AdError& error);

    bool subscribed_ = false;
};
