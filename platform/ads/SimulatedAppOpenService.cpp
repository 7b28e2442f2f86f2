/*
 * Simulates app-open ads by turning loads and shows into answers posted to AdDelivery. Load waits
 * the scripted time, then yields either an error or a new Ad. The Ad reports back through its own
 * events and shares the service's showing flag, so one ad at a time can be on screen.
 */
#include "platform/ads/SimulatedAppOpenService.h"

#include <utility>

#include "platform/ads/AdDelivery.h"
#include "platform/engine/Application.h"
#include "platform/engine/Trace.h"

namespace platform::ads {
namespace {

constexpr const char* kTrace = "ads";

const AdError kNetworkError{2, "Network error."};
const AdError kNoFill{3, "No fill."};
const AdError kNotReady{1, "Mobile ads are not initialized."};
const AdError kAlreadyShown{4, "The ad has already been shown."};
const AdError kPresentFailed{5, "The ad could not be presented."};

}  // namespace

// One advertisement; shows once.
class SimulatedAppOpenService::Ad
    : public AppOpenAd,
      public std::enable_shared_from_this<SimulatedAppOpenService::Ad> {
public:
    Ad(SimulatedAppOpenService& service, std::string unit)
        : service_(service), unit_(std::move(unit)) {}

    void Show() override {
        engine::Trace::Record(kTrace, "appopen.show " + unit_);
        // Each posted event holds this pointer, so the ad lives until its last event even if the
        // caller lets go of it. The ad must therefore be owned by a shared_ptr.
        auto self = shared_from_this();
        // A refused show leaves shown_ as it was, so an ad that could not be presented may be
        // tried again, while one already shown keeps failing with code 4.
        if (shown_ || service_.showing_ || service_.presentFails_) {
            const AdError error = shown_ ? kAlreadyShown : kPresentFailed;
            AdDelivery::Post(0, [self, error] {
                engine::Trace::Record(kTrace, "appopen.failed " + self->unit_);
                self->OnAdFullScreenContentFailed.Raise(error);
            });
            return;
        }
        // Set at once rather than on delivery, so a second Show in the same frame is refused.
        shown_ = true;
        service_.showing_ = true;
        ++service_.shows_;
        AdDelivery::Post(0, [self] {
            self->OnAdFullScreenContentOpened.Raise();
            self->OnAdImpressionRecorded.Raise();
            self->OnAdPaid.Raise(1);
        });
        AdDelivery::Post(service_.showSeconds_, [self] {
            // Cleared before the event, so a handler may show another ad straight away.
            self->service_.showing_ = false;
            engine::Trace::Record(kTrace, "appopen.dismissed " + self->unit_);
            self->OnAdFullScreenContentClosed.Raise();
        });
    }

private:
    SimulatedAppOpenService& service_;
    std::string unit_;
    bool shown_ = false;
};

void SimulatedAppOpenService::Initialize(std::function<void()> completed) {
    initialized_ = true;
    if (completed) {
        AdDelivery::Post(0, std::move(completed));
    }
}

bool SimulatedAppOpenService::FillOf(const std::string& adUnitId) const {
    const auto found = unitFill_.find(adUnitId);
    return found != unitFill_.end() ? found->second : fill_;
}

void SimulatedAppOpenService::Load(std::string_view adUnitId, engine::ScreenOrientation orientation,
                                   const AdRequest& /*request*/, LoadCallback callback) {
    loadRequests_.push_back(LoadRequest{std::string(adUnitId), orientation});
    std::string unit(adUnitId);
    AdDelivery::Post(loadSeconds_, [this, unit = std::move(unit), callback = std::move(callback)] {
        // Conditions are judged when the answer arrives, and the first failing one wins. A Load
        // made before Initialize still succeeds if Initialize is called during the wait.
        const AdError* error = !initialized_ ? &kNotReady
                               : engine::Application::internetReachability() ==
                                       engine::NetworkReachability::NotReachable
                                   ? &kNetworkError
                               : !FillOf(unit) ? &kNoFill
                                               : nullptr;
        if (!callback) {
            return;
        }
        if (error != nullptr) {
            callback(nullptr, error);
            return;
        }
        // The ad keeps a plain reference to this service and must not be shown after the service
        // is destroyed.
        callback(std::make_shared<Ad>(*this, unit), nullptr);
    });
}

}  // namespace platform::ads
