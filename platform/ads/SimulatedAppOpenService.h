#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AppOpenService.h"

namespace platform::ads {

// The app-open service the headless host and the tests run against. Scriptable: fill for every
// unit or for one unit, loads and shown advertisements that fail, load and show durations.
// Loads need a network connection (checked when the answer arrives). Everything it reports
// arrives through AdDelivery, in a later frame.
//
// Traced under "ads": "appopen.show UNIT", "appopen.dismissed UNIT", "appopen.failed UNIT".
class SimulatedAppOpenService : public AppOpenService {
public:
    static constexpr double kDefaultLoadSeconds = 0.5;
    static constexpr double kDefaultShowSeconds = 1.0;

    struct LoadRequest {
        std::string adUnitId;
        engine::ScreenOrientation orientation;
    };

    void Initialize(std::function<void()> completed) override;
    void Load(std::string_view adUnitId, engine::ScreenOrientation orientation,
              const AdRequest& request, LoadCallback callback) override;

    // [SECTION] Script
    void SetFill(bool fill) { fill_ = fill; }
    // Overrides the fill of one unit.
    void SetUnitFill(std::string_view adUnitId, bool fill) {
        unitFill_[std::string(adUnitId)] = fill;
    }
    // Shown advertisements fail to present instead of showing.
    void SetPresentFails(bool fails) { presentFails_ = fails; }
    void SetLoadSeconds(double seconds) { loadSeconds_ = seconds < 0 ? 0 : seconds; }
    void SetShowSeconds(double seconds) { showSeconds_ = seconds < 0 ? 0 : seconds; }

    // [SECTION] Observation
    bool initialized() const { return initialized_; }
    const std::vector<LoadRequest>& loadRequests() const { return loadRequests_; }
    int shows() const { return shows_; }
    bool showing() const { return showing_; }

private:
    class Ad;
    bool FillOf(const std::string& adUnitId) const;

    bool initialized_ = false;
    bool fill_ = true;
    std::map<std::string, bool, std::less<>> unitFill_;
    bool presentFails_ = false;
    bool showing_ = false;
    double loadSeconds_ = kDefaultLoadSeconds;
    double showSeconds_ = kDefaultShowSeconds;
    std::vector<LoadRequest> loadRequests_;
    int shows_ = 0;
};

}  // namespace platform::ads
