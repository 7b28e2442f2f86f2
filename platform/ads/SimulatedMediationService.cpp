/*
 * Simulates rewarded video, interstitial and banner ads as flags that change on calls and on
 * delayed answers from AdDelivery. Rewarded video loads itself: after Init, when the network or
 * fill returns, and after each show. Interstitials and banners load only on request. Generation
 * counters let a delayed rewarded or banner answer notice that it has been superseded, and the two
 * full-screen formats block each other while one is showing.
 */
#include "platform/ads/SimulatedMediationService.h"

#include <string>

#include "platform/ads/AdDelivery.h"
#include "platform/ads/AdServices.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Process.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Trace.h"

namespace platform::ads {
namespace {

constexpr const char* kTrace = "ads";

const AdError kNoConnection{520, "No Internet Connection"};
const AdError kNoFill{509, "No Fill"};
const AdError kNotInitialized{510, "Mediation is not initialized"};
const AdError kNothingToShow{1023, "Show Fail - No ads to show"};
const AdError kAlreadyShowing{1022, "Show Fail - An ad is already showing"};

// Follows the network for as long as the process generation it started in lasts.
engine::Routine NetworkRoutine(unsigned generation) {
    // After a process reset the generation differs, so the old routine ends instead of polling the
    // new service alongside that service's own routine.
    while (engine::Process::Generation() == generation) {
        AdServices::SimulatedMediation().PollNetwork();
        co_await engine::NextFrame{};
    }
}

}  // namespace

bool SimulatedMediationService::NetworkReachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void SimulatedMediationService::Init(std::string_view appKey,
                                     const std::vector<AdFormat>& formats) {
    if (initialized_) {
        return;
    }
    initialized_ = true;
    appKey_ = std::string(appKey);
    formats_ = formats;
    // Taken before the routine starts, so the first poll reacts only to a real change.
    lastNetwork_ = NetworkReachable();
    engine::Engine::Get().StartRoutine(nullptr, NetworkRoutine(engine::Process::Generation()),
                                       engine::Engine::RoutineKind::Routine, "MediationNetwork");
    LoadRewarded();
}

void SimulatedMediationService::ValidateIntegration() {
    validated_ = true;
}

void SimulatedMediationService::SetUserId(std::string_view userId) {
    userId_ = std::string(userId);
}

void SimulatedMediationService::ShouldTrackNetworkState(bool track) {
    trackNetwork_ = track;
}

void SimulatedMediationService::PollNetwork() {
    const bool reachable = NetworkReachable();
    if (lastNetwork_ == reachable) {
        return;
    }
    lastNetwork_ = reachable;
    if (!reachable) {
        ++rewardedGeneration_;  // a load under way is lost with the connection
        rewardedLoading_ = false;
        SetRewardedAvailable(false);
    } else {
        LoadRewarded();
    }
}

// [SECTION] Rewarded video

void SimulatedMediationService::SetRewardedFill(bool fill) {
    rewardedFill_ = fill;
    if (!fill) {
        // Without this step, a load started before the fill was switched off could still answer
        // after it is switched on again.
        ++rewardedGeneration_;
        rewardedLoading_ = false;
        SetRewardedAvailable(false);
    } else {
        LoadRewarded();
    }
}

void SimulatedMediationService::SetNextRewardedOutcome(RewardedOutcome outcome) {
    nextOutcome_ = outcome;
}

void SimulatedMediationService::LoadRewarded() {
    // Callers need not check anything first: a load starts only if one is possible and none is
    // running, available or on screen.
    if (!initialized_ || !rewardedFill_ || rewardedAvailable_ || rewardedLoading_ ||
        rewardedShowing_ || !NetworkReachable()) {
        return;
    }
    rewardedLoading_ = true;
    const unsigned generation = rewardedGeneration_;
    AdDelivery::Post(loadSeconds_, [this, generation] {
        // Say a load starts at generation 0 and the connection drops and returns. The counter is
        // now 1 and a second load is running, so the first answer stops here and leaves the second
        // one's loading flag alone.
        if (generation != rewardedGeneration_) {
            return;
        }
        rewardedLoading_ = false;
        if (rewardedFill_ && !rewardedShowing_ && NetworkReachable()) {
            SetRewardedAvailable(true);
        }
    });
}

void SimulatedMediationService::SetRewardedAvailable(bool available) {
    // Only a change raises the event. The flag itself switches at once, a frame or more ahead of
    // the event.
    if (rewardedAvailable_ == available) {
        return;
    }
    rewardedAvailable_ = available;
    AdDelivery::Post(0, [this, available] {
        engine::Trace::Record(kTrace,
                              available ? "rewarded.available true" : "rewarded.available false");
        RewardedVideoAvailabilityChanged.Raise(available);
    });
}

void SimulatedMediationService::ShowRewardedVideo() {
    engine::Trace::Record(kTrace, "rewarded.show");
    // Tested before availability, because a running show has already cleared that flag and would
    // otherwise be reported as nothing to show.
    if (rewardedShowing_ || interstitialShowing_) {
        AdDelivery::Post(0, [this] {
            engine::Trace::Record(kTrace, "rewarded.failed");
            RewardedVideoShowFailed.Raise(kAlreadyShowing);
        });
        return;
    }
    if (!rewardedAvailable_) {
        AdDelivery::Post(0, [this] {
            engine::Trace::Record(kTrace, "rewarded.failed");
            RewardedVideoShowFailed.Raise(kNothingToShow);
        });
        return;
    }
    ++rewardedShows_;
    rewardedShowing_ = true;
    SetRewardedAvailable(false);
    const RewardedOutcome outcome = nextOutcome_.value_or(RewardedOutcome::Earn);
    // A scripted outcome serves one accepted show, then Earn applies again. Refused shows return
    // earlier and leave it in place.
    nextOutcome_.reset();
    if (outcome == RewardedOutcome::Fail) {
        AdDelivery::Post(0, [this] {
            engine::Trace::Record(kTrace, "rewarded.failed");
            RewardedVideoShowFailed.Raise(kNothingToShow);
            // Ends the show after a failure too, otherwise the showing flag would block later
            // shows and loads.
            FinishRewarded();
        });
        return;
    }
    AdDelivery::Post(0, [this] { RewardedVideoOpened.Raise(); });
    auto reward = [this] {
        engine::Trace::Record(kTrace, "rewarded.earned");
        RewardedVideoRewarded.Raise(Placement{"DefaultRewardedVideo", "Virtual Item", 1});
    };
    auto close = [this] {
        engine::Trace::Record(kTrace, "rewarded.closed");
        RewardedVideoClosed.Raise();
        FinishRewarded();
    };
    if (outcome == RewardedOutcome::Close) {
        AdDelivery::Post(showSeconds_, close);
    } else if (rewardBeforeClose_) {
        // Reward and close share the same delay, so the order of posting decides which handler
        // runs first. In the other branch the reward arrives after FinishRewarded has already
        // ended the show.
        AdDelivery::Post(showSeconds_, reward);
        AdDelivery::Post(showSeconds_, close);
    } else {
        AdDelivery::Post(showSeconds_, close);
        AdDelivery::Post(showSeconds_, reward);
    }
}

void SimulatedMediationService::FinishRewarded() {
    // Must precede LoadRewarded, which does nothing while a show is running.
    rewardedShowing_ = false;
    LoadRewarded();
}

// [SECTION] Interstitial

void SimulatedMediationService::LoadInterstitial() {
    // Counts each request, including those ignored below because a load is running or an ad is
    // ready. Ignored requests raise no event of their own.
    ++interstitialLoadRequests_;
    if (interstitialLoading_ || interstitialReady_) {
        return;
    }
    interstitialLoading_ = true;
    AdDelivery::Post(loadSeconds_, [this] {
        // Cleared before any event, so a failure handler can request another load at once.
        interstitialLoading_ = false;
        const AdError* error = !initialized_         ? &kNotInitialized
                               : !NetworkReachable() ? &kNoConnection
                               : !interstitialFill_  ? &kNoFill
                                                     : nullptr;
        if (error != nullptr) {
            InterstitialLoadFailed.Raise(*error);
            return;
        }
        interstitialReady_ = true;
        InterstitialReady.Raise();
    });
}

void SimulatedMediationService::ShowInterstitial() {
    engine::Trace::Record(kTrace, "interstitial.show");
    if (!interstitialReady_ || interstitialShowing_ || rewardedShowing_) {
        // With an ad ready, the obstacle must be a running show, giving 1022. Without one the
        // answer is 1023, even if something is showing.
        const AdError error = interstitialReady_ ? kAlreadyShowing : kNothingToShow;
        AdDelivery::Post(0, [this, error] {
            engine::Trace::Record(kTrace, "interstitial.failed");
            InterstitialShowFailed.Raise(error);
        });
        return;
    }
    ++interstitialShows_;
    interstitialReady_ = false;
    interstitialShowing_ = true;
    AdDelivery::Post(0, [this] { InterstitialOpened.Raise(); });
    AdDelivery::Post(showSeconds_, [this] {
        // Cleared before the closed event so its handler can show the next ad. Unlike rewarded
        // video, no new load starts here.
        interstitialShowing_ = false;
        engine::Trace::Record(kTrace, "interstitial.closed");
        InterstitialClosed.Raise();
    });
}

// [SECTION] Banner

void SimulatedMediationService::SetBannerOnScreen(bool loaded, bool visible) {
    const bool before = bannerOnScreen();
    bannerLoaded_ = loaded;
    bannerVisible_ = visible;
    const bool after = bannerOnScreen();
    // Only a change in what is on screen is traced, so displaying a banner twice leaves one
    // record.
    if (before != after) {
        engine::Trace::Record(kTrace, after ? "banner.display" : "banner.hide");
    }
}

void SimulatedMediationService::DestroyBanner() {
    ++bannerGeneration_;  // an answer to a destroyed banner's load is dropped
    // Passing true for visible forgets an earlier HideBanner, so the next banner does not start
    // out hidden.
    SetBannerOnScreen(false, true);
}

void SimulatedMediationService::LoadBanner(std::string_view size, BannerPosition position) {
    ++bannerLoadRequests_;
    bannerSize_ = std::string(size);
    bannerPosition_ = position;
    // A newer request replaces a pending one: of two loads made in quick succession, only the
    // second raises an event.
    const unsigned generation = ++bannerGeneration_;
    AdDelivery::Post(loadSeconds_, [this, generation] {
        if (generation != bannerGeneration_) {
            return;
        }
        const AdError* error = !initialized_         ? &kNotInitialized
                               : !NetworkReachable() ? &kNoConnection
                               : !bannerFill_        ? &kNoFill
                                                     : nullptr;
        if (error != nullptr) {
            // A failed load also drops a banner loaded before it, but keeps the caller's choice to
            // show or hide.
            SetBannerOnScreen(false, bannerVisible_);
            BannerLoadFailed.Raise(*error);
            return;
        }
        SetBannerOnScreen(true, bannerVisible_);
        BannerLoaded.Raise();
    });
}

void SimulatedMediationService::DisplayBanner() {
    // Works before a load has finished too: the wish is stored and applied when the banner
    // arrives.
    SetBannerOnScreen(bannerLoaded_, true);
}

void SimulatedMediationService::HideBanner() {
    SetBannerOnScreen(bannerLoaded_, false);
}

void SimulatedMediationService::OnApplicationPause(bool paused) {
    // Pausing is only recorded, so loads and shows under way keep their timing.
    paused_ = paused;
    engine::Trace::Record(kTrace, paused ? "pause" : "resume");
}

}  // namespace platform::ads
