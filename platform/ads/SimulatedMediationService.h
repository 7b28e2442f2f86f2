#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/MediationService.h"

namespace platform::ads {

// How the next rewarded video ends.
enum class RewardedOutcome {
    Earn,   // the player watches to the end: rewarded, then closed
    Close,  // the player closes it early: closed only
    Fail,   // the service cannot show it: show failed
};

// The mediation service the headless host and the tests run against. Scriptable: fill or no fill
// per format, how the next rewarded video ends, load and show durations. Loads need a network
// connection (the engine's reachability at the moment the answer arrives); without one they fail
// and the rewarded video reports itself unavailable. Everything it reports arrives through
// AdDelivery, in a later frame.
//
// Shows and their results are traced under "ads": "rewarded.show", "rewarded.earned",
// "rewarded.closed", "rewarded.failed", "rewarded.available true|false", "interstitial.show",
// "interstitial.closed", "interstitial.failed", "banner.display", "banner.hide", "pause",
// "resume".
class SimulatedMediationService : public MediationService {
public:
    static constexpr double kDefaultLoadSeconds = 0.5;
    static constexpr double kDefaultShowSeconds = 1.0;

    SimulatedMediationService() = default;

    // [SECTION] MediationService
    void Init(std::string_view appKey, const std::vector<AdFormat>& formats) override;
    void ValidateIntegration() override;
    void SetUserId(std::string_view userId) override;
    void ShouldTrackNetworkState(bool track) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitialReady_; }
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable_; }
    void ShowRewardedVideo() override;
    void DestroyBanner() override;
    void LoadBanner(std::string_view size, BannerPosition position) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void OnApplicationPause(bool paused) override;

    // [SECTION] Script
    // A rewarded video is (or stops being) on offer; with fill, one loads after the load delay.
    void SetRewardedFill(bool fill);
    // One-shot: the next shown rewarded video ends this way; later ones are watched to the end.
    void SetNextRewardedOutcome(RewardedOutcome outcome);
    // Whether the reward of a watched video is reported before (the default) or after close.
    void SetRewardBeforeClose(bool rewardFirst) { rewardBeforeClose_ = rewardFirst; }
    void SetInterstitialFill(bool fill) { interstitialFill_ = fill; }
    void SetBannerFill(bool fill) { bannerFill_ = fill; }
    // Seconds from a load request to its answer (at least the next frame).
    void SetLoadSeconds(double seconds) { loadSeconds_ = seconds < 0 ? 0 : seconds; }
    // Seconds a shown video or interstitial stays on screen.
    void SetShowSeconds(double seconds) { showSeconds_ = seconds < 0 ? 0 : seconds; }

    // Re-reads the network state: losing it withdraws the rewarded video, regaining it loads
    // one. The service's own routine calls it every frame once started.
    void PollNetwork();

    // [SECTION] Observation
    bool initialized() const { return initialized_; }
    const std::string& appKey() const { return appKey_; }
    const std::vector<AdFormat>& formats() const { return formats_; }
    const std::string& userId() const { return userId_; }
    bool tracksNetworkState() const { return trackNetwork_; }
    bool integrationValidated() const { return validated_; }
    bool paused() const { return paused_; }
    int interstitialLoadRequests() const { return interstitialLoadRequests_; }
    int bannerLoadRequests() const { return bannerLoadRequests_; }
    int rewardedShows() const { return rewardedShows_; }
    int interstitialShows() const { return interstitialShows_; }
    // A shown rewarded video or interstitial is on screen now.
    bool rewardedShowing() const { return rewardedShowing_; }
    bool interstitialShowing() const { return interstitialShowing_; }
    bool bannerLoaded() const { return bannerLoaded_; }
    // A loaded banner that is displayed.
    bool bannerOnScreen() const { return bannerLoaded_ && bannerVisible_; }
    const std::string& bannerSize() const { return bannerSize_; }
    BannerPosition bannerPosition() const { return bannerPosition_; }

private:
    static bool NetworkReachable();
    void LoadRewarded();
    void SetRewardedAvailable(bool available);
    void FinishRewarded();
    void SetBannerOnScreen(bool loaded, bool visible);

    bool initialized_ = false;
    bool validated_ = false;
    bool trackNetwork_ = false;
    bool paused_ = false;
    std::string appKey_;
    std::vector<AdFormat> formats_;
    std::string userId_;
    double loadSeconds_ = kDefaultLoadSeconds;
    double showSeconds_ = kDefaultShowSeconds;
    std::optional<bool> lastNetwork_;

    bool rewardedFill_ = true;
    bool rewardedAvailable_ = false;
    bool rewardedLoading_ = false;
    bool rewardedShowing_ = false;
    bool rewardBeforeClose_ = true;
    std::optional<RewardedOutcome> nextOutcome_;
    unsigned rewardedGeneration_ = 0;
    int rewardedShows_ = 0;

    bool interstitialFill_ = true;
    bool interstitialReady_ = false;
    bool interstitialLoading_ = false;
    bool interstitialShowing_ = false;
    int interstitialLoadRequests_ = 0;
    int interstitialShows_ = 0;

    bool bannerFill_ = true;
    bool bannerLoaded_ = false;
    bool bannerVisible_ = true;
    unsigned bannerGeneration_ = 0;
    std::string bannerSize_;
    BannerPosition bannerPosition_ = BannerPosition::Top;
    int bannerLoadRequests_ = 0;
};

}  // namespace platform::ads
