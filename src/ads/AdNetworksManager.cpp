/*
 * Drives three ad formats through one mediation service, using flags and timestamps instead of
 * waiting. Start initialises the service, binds the event handlers and opens the gate for Update,
 * which requests a missing interstitial or banner while there is a network. A request sets a
 * loading flag; the service's ready or failed event clears it and records the outcome for the next
 * round. The rewarded-video callback is stored when a show is requested and taken out by the
 * reward or failure event. Teardown must unbind the handlers, because they carry this object's
 * pointer.
 */
#include "ads/AdNetworksManager.h"

#include <utility>

#include "ads/AdSettings.h"
#include "ui/framework/FGUILoadingView.h"

#include "platform/ads/AdServices.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Time.h"

using platform::ads::AdError;
using platform::ads::AdServices;
using platform::engine::Debug;
using Manager = AdNetworksManager;

AdNetworksManager* AdNetworksManager::instance = nullptr;

namespace {

platform::ads::MediationService& Service() {
    return AdServices::Mediation();
}

float SinceStart() {
    return platform::engine::Time::realtimeSinceStartup();
}

bool HasNetwork() {
    return platform::engine::Application::internetReachability() !=
           platform::engine::NetworkReachability::NotReachable;
}

}  // namespace

void AdNetworksManager::RegisterComponentType() {
    using platform::assets::AssetError;
    platform::assets::ComponentRegistry::Register(
        kTypeName, [](platform::engine::GameObject& object, const nlohmann::json& params) {
            // Both null and {} count as no parameters; an empty array or an object with a member
            // throws.
            if (!params.is_null() && !(params.is_object() && params.empty())) {
                throw AssetError("AdNetworksManager: takes no parameters");
            }
            object.AddComponent<AdNetworksManager>();
        });
}

// The key is copied here, so settings loaded after this object is created do not reach the Init
// call in Start.
AdNetworksManager::AdNetworksManager() : appKey(AdSettings::Current().appKey) {
    // The function-local static registers the reset hook once per process, however many of these
    // objects are created.
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { instance = nullptr; });
        return true;
    }();
    (void)registered;
    instance = this;
}

AdNetworksManager::~AdNetworksManager() {
    Unsubscribe();
    // Compared first, so that destroying an older object does not clear the pointer of a newer one
    // that has taken over.
    if (instance == this) {
        instance = nullptr;
    }
    if (FGUILoadingView::bannerAds == this) {
        FGUILoadingView::bannerAds = nullptr;
    }
}

void AdNetworksManager::Awake() {
    instance = this;
    FGUILoadingView::bannerAds = this;
}

// Does the same teardown as the destructor. When both run, the second has no further effect:
// Unsubscribe returns early and the pointers are compared before they are cleared.
void AdNetworksManager::OnDestroy() {
    Unsubscribe();
    if (instance == this) {
        instance = nullptr;
    }
    if (FGUILoadingView::bannerAds == this) {
        FGUILoadingView::bannerAds = nullptr;
    }
}

void AdNetworksManager::Start() {
    Debug::Log("AdNetworksManager: starting the mediation service");
    auto& service = Service();
    service.Init(appKey, {platform::ads::AdFormat::RewardedVideo,
                          platform::ads::AdFormat::Interstitial, platform::ads::AdFormat::Banner});
    service.ValidateIntegration();
    service.SetUserId(platform::engine::SystemInfo::deviceUniqueIdentifier());
    service.ShouldTrackNetworkState(true);
    Subscribe();
    LoadBanner();
    // Set last, because Update returns early until the service is initialised and the handlers are
    // bound.
    _initialized = true;
}

// Repeating these two calls is cheap, since each loader returns early while its ad is loaded, in
// flight or waiting out a failure.
void AdNetworksManager::Update() {
    if (!_initialized || !HasNetwork()) {
        return;
    }
    LoadInterstitial();
    LoadBanner();
}

void AdNetworksManager::OnApplicationPause(bool paused) {
    Service().OnApplicationPause(paused);
}

void AdNetworksManager::Subscribe() {
    // Keeps a repeated call from adding the same handlers a second time.
    if (subscribed_) {
        return;
    }
    subscribed_ = true;
    auto& s = Service();
    s.InterstitialReady.Add(
        platform::engine::Delegate<void()>::Bind<&Manager::InterstitialOnAdReadyEvent>(this));
    s.InterstitialLoadFailed.Add(platform::engine::Delegate<void(const AdError&)>::Bind<
                                 &Manager::InterstitialOnAdLoadFailed>(this));
    s.InterstitialClosed.Add(
        platform::engine::Delegate<void()>::Bind<&Manager::InterstitialOnAdClosedEvent>(this));
    s.RewardedVideoAvailabilityChanged.Add(
        platform::engine::Delegate<void(bool)>::Bind<&Manager::RewardedVideoOnAdAvailable>(this));
    s.RewardedVideoRewarded.Add(
        platform::engine::Delegate<void(const platform::ads::Placement&)>::Bind<
            &Manager::RewardedVideoOnAdRewardedEvent>(this));
    s.RewardedVideoShowFailed.Add(platform::engine::Delegate<void(const AdError&)>::Bind<
                                  &Manager::RewardedVideoOnAdShowFailedEvent>(this));
    s.BannerLoaded.Add(
        platform::engine::Delegate<void()>::Bind<&Manager::BannerOnAdLoadedEvent>(this));
    s.BannerLoadFailed.Add(
        platform::engine::Delegate<void(const AdError&)>::Bind<&Manager::BannerOnAdLoadFailedEvent>(
            this));
}

// Builds the same method and object pairs as Subscribe to name what is removed. The two lists must
// stay in step, or a handler would remain bound to a destroyed object.
void AdNetworksManager::Unsubscribe() {
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    auto& s = Service();
    s.InterstitialReady.Remove(
        platform::engine::Delegate<void()>::Bind<&Manager::InterstitialOnAdReadyEvent>(this));
    s.InterstitialLoadFailed.Remove(platform::engine::Delegate<void(const AdError&)>::Bind<
                                    &Manager::InterstitialOnAdLoadFailed>(this));
    s.InterstitialClosed.Remove(
        platform::engine::Delegate<void()>::Bind<&Manager::InterstitialOnAdClosedEvent>(this));
    s.RewardedVideoAvailabilityChanged.Remove(
        platform::engine::Delegate<void(bool)>::Bind<&Manager::RewardedVideoOnAdAvailable>(this));
    s.RewardedVideoRewarded.Remove(
        platform::engine::Delegate<void(const platform::ads::Placement&)>::Bind<
            &Manager::RewardedVideoOnAdRewardedEvent>(this));
    s.RewardedVideoShowFailed.Remove(platform::engine::Delegate<void(const AdError&)>::Bind<
                                     &Manager::RewardedVideoOnAdShowFailedEvent>(this));
    s.BannerLoaded.Remove(
        platform::engine::Delegate<void()>::Bind<&Manager::BannerOnAdLoadedEvent>(this));
    s.BannerLoadFailed.Remove(
        platform::engine::Delegate<void(const AdError&)>::Bind<&Manager::BannerOnAdLoadFailedEvent>(
            this));
}

// [SECTION] Interstitial

void AdNetworksManager::LoadInterstitial() {
    if (!HasNetwork() || Service().IsInterstitialReady() || _intersitialLoading) {
        return;
    }
    // Zero means no recorded failure and skips the wait. After a failure at 50 s, requests are
    // held back until 70 s.
    if (_lastInterstitialFailed > 0 && SinceStart() < _lastInterstitialFailed + kRetrySeconds) {
        return;
    }
    // Set before the request, so that an event raised from within the call can clear it without
    // being overwritten afterwards.
    _intersitialLoading = true;
    Service().LoadInterstitial();
}

bool AdNetworksManager::IsPartnerAdsVideoReady() const {
    return Service().IsInterstitialReady();
}

// Readiness is not checked here; callers can ask IsPartnerAdsVideoReady first.
void AdNetworksManager::ShowInterstitial(std::function<void()> callBack) {
    InterstitialCallBack = std::move(callBack);
    Debug::Log("AdNetworksManager: showing the interstitial");
    Service().ShowInterstitial();
}

void AdNetworksManager::InterstitialOnAdReadyEvent() {
    _lastInterstitialFailed = 0;
    _intersitialLoading = false;
}

void AdNetworksManager::InterstitialOnAdLoadFailed(const AdError& error) {
    Debug::Log("AdNetworksManager: interstitial load failed: " + error.ToString());
    _intersitialLoading = false;
    _lastInterstitialFailed = SinceStart();
}

void AdNetworksManager::InterstitialOnAdClosedEvent() {
    // Goes through the same checks as a request from Update, which tries again later if this one
    // is held back.
    LoadInterstitial();
}

// [SECTION] Banner

void AdNetworksManager::LoadBanner() {
    if (_isBannerLoaded || _isBannerShowing || _isBannerLoading) {
        return;
    }
    // _bannerLastFailed starts at 0, so the first request also waits 20 s after start.
    if (_bannerLastFailed > -1 && SinceStart() < _bannerLastFailed + kRetrySeconds) {
        return;
    }
    _isBannerLoaded = false;
    _isBannerLoading = true;
    auto& service = Service();
    // Drops any earlier banner before requesting a new one; the HideBanner call after the request
    // keeps the new one out of sight.
    service.DestroyBanner();
    service.LoadBanner(kBannerSize, platform::ads::BannerPosition::Top);
    service.HideBanner();
}

void AdNetworksManager::ShowBanner() {
    Debug::Log("AdNetworksManager: show banner");
    // A banner that is not loaded yet is only requested. Its arrival does not display it, so the
    // caller has to call ShowBanner again.
    if (_isBannerLoaded) {
        Service().DisplayBanner();
        _isBannerShowing = true;
    } else {
        LoadBanner();
        _isBannerShowing = false;
    }
}

void AdNetworksManager::HideBanner() {
    if (!_isBannerShowing) {
        return;
    }
    // The banner stays loaded while hidden, so the next ShowBanner displays it without a new
    // request.
    Service().HideBanner();
    _isBannerShowing = false;
}

void AdNetworksManager::BannerOnAdLoadedEvent() {
    // Hidden on arrival too, which matches the showing flag set to false below; display is left to
    // ShowBanner.
    Service().HideBanner();
    _bannerLastFailed = 0;
    _isBannerLoading = false;
    _isBannerLoaded = true;
    _isBannerShowing = false;
}

void AdNetworksManager::BannerOnAdLoadFailedEvent(const AdError& error) {
    Debug::Log("AdNetworksManager: banner load failed: " + error.ToString());
    // Starts the retry wait, while the cleared flags let Update ask again: a failure at 100 s
    // allows the next request from 120 s.
    _bannerLastFailed = SinceStart();
    _isBannerLoading = false;
    _isBannerLoaded = false;
    _isBannerShowing = false;
}

// [SECTION] Rewarded video

void AdNetworksManager::ShowRewardVedio(std::function<void(bool)> callBack) {
    // Stored before the show call so that the event handlers can find it, and copied because the
    // branch without a video still calls the parameter.
    rewardVideoCallBack = callBack;
    if (_rewardedVideoLoaded) {
        Service().ShowRewardedVideo();
        // The loaded video is used up, so readiness reads false until an availability or reward
        // event sets it again.
        _rewardedVideoLoaded = false;
    } else if (callBack) {
        callBack(false);
    }
}

void AdNetworksManager::RewardedVideoOnAdAvailable(bool available) {
    Debug::Log(std::string("AdNetworksManager: rewarded video available: ") +
               (available ? "true" : "false"));
    _rewardedVideoLoaded = available;
}

void AdNetworksManager::RewardedVideoOnAdRewardedEvent(const platform::ads::Placement& placement) {
    Debug::Log("AdNetworksManager: rewarded video rewarded: " + placement.placementName);
    // Taken out first: the callback may start the next video and store a new one.
    auto callBack = std::move(rewardVideoCallBack);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; a repeated
    // event then finds nothing to call.
    rewardVideoCallBack = nullptr;
    if (callBack) {
        callBack(true);
    }
    // ShowRewardVedio cleared this flag, so the service is asked whether another video is
    // available.
    _rewardedVideoLoaded = Service().IsRewardedVideoAvailable();
}

void AdNetworksManager::RewardedVideoOnAdShowFailedEvent(const AdError& error) {
    Debug::LogError("AdNetworksManager: rewarded video show failed: " + error.ToString());
    // Taken out before the call for the same reason as in the reward handler: the callback may
    // request another video and store a new callback.
    auto callBack = std::move(rewardVideoCallBack);
    rewardVideoCallBack = nullptr;
    if (callBack) {
        callBack(false);
    }
}
