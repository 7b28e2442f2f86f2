#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/AppOpenAdInstance.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/Routine.h"

// Shows an app-open advertisement when the player comes back to the game after at least 45
// seconds away, from the first unit (in settings order) that holds a usable one.
//
// The first manager becomes `instance` and survives scene changes; a later one destroys its own
// object. Every second each unit is asked to top itself up.
class AppOpenAdManager : public platform::engine::Behaviour {
public:
    enum class Location { Splash = 0, Pause = 1 };

    static constexpr std::int64_t kReturnMilliseconds = 45'000;
    static constexpr float kReloadSeconds = 1.0f;

    static AppOpenAdManager* instance;

    AppOpenAdManager();
    ~AppOpenAdManager() override;

    // The component type name in object descriptions: { "type": "AppOpenAdManager" }.
    static constexpr const char* kTypeName = "AppOpenAdManager";
    static void RegisterComponentType();

    void Awake() override;
    // Initialises the service and makes one unit per non-empty entry of ad_unit_ids.
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Shows one usable advertisement, the first in order; returns whether one was shown.
    bool ShowAd(Location location);

    // From the advertising settings unless changed before Start.
    std::vector<std::string> ad_unit_ids;
    std::vector<std::shared_ptr<AppOpenAdInstance>> openAds;
    // Milliseconds since the Unix epoch, UTC, when the application went to the background;
    // the minimum while it has not been in the background.
    std::int64_t timeInBackgroud = AppOpenAdInstance::kMinimumDate;

private:
    platform::engine::Routine ReloadRoutine();
};
