/*
 * Owns the app-open units and decides when one of them is shown. Awake settles which manager is
 * `instance`; Start then creates the units, and ReloadRoutine keeps asking them to load.
 * OnApplicationPause measures the time spent in the background and calls ShowAd after a long
 * enough absence. Start and OnApplicationPause do nothing on a manager that is not `instance`.
 */
#include "ads/AppOpenAdManager.h"

#include <utility>

#include "ads/AdSettings.h"

#include "platform/ads/AdServices.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"

AppOpenAdManager* AppOpenAdManager::instance = nullptr;

void AppOpenAdManager::RegisterComponentType() {
    using platform::assets::AssetError;
    platform::assets::ComponentRegistry::Register(
        kTypeName, [](platform::engine::GameObject& object, const nlohmann::json& params) {
            if (!params.is_null() && !(params.is_object() && params.empty())) {
                throw AssetError("AppOpenAdManager: takes no parameters");
            }
            object.AddComponent<AppOpenAdManager>();
        });
}

AppOpenAdManager::AppOpenAdManager() : ad_unit_ids(AdSettings::Current().adUnitIds) {
    // The function-local static registers the reset hook once, however many managers are
    // constructed.
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { instance = nullptr; });
        return true;
    }();
    (void)registered;
}

AppOpenAdManager::~AppOpenAdManager() {
    // A duplicate being destroyed must not clear the pointer to the manager that stays.
    if (instance == this) {
        instance = nullptr;
    }
}

void AppOpenAdManager::Awake() {
    if (instance != nullptr && instance != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(&gameObject());
}

void AppOpenAdManager::Start() {
    if (instance != this) {
        return;  // a duplicate on its way out
    }
    // Initialize comes before the loop because AppOpenAdInstance::Create sends its first load
    // request at once.
    platform::ads::AdServices::AppOpen().Initialize([] {});
    for (std::size_t i = 0; i < ad_unit_ids.size(); ++i) {
        if (!ad_unit_ids[i].empty()) {
            // The layer is the position in ad_unit_ids, not in openAds: the ids {"a", "", "c"}
            // give two units with layers 0 and 2.
            openAds.push_back(AppOpenAdInstance::Create(ad_unit_ids[i], static_cast<int>(i)));
        }
    }
    StartRoutine(ReloadRoutine());
}

void AppOpenAdManager::OnDestroy() {
    openAds.clear();
    if (instance == this) {
        instance = nullptr;
    }
}

platform::engine::Routine AppOpenAdManager::ReloadRoutine() {
    while (true) {
        // Waits first, as each unit has already started a load in Create. Calling every second is
        // cheap because LoadAd returns early when there is nothing to do, and it picks up expired
        // advertisements and ended cool-downs.
        co_await platform::engine::WaitForSeconds{kReloadSeconds};
        for (const auto& unit : openAds) {
            unit->LoadAd();
        }
    }
}

bool AppOpenAdManager::ShowAd(Location /*location*/) {
    for (const auto& unit : openAds) {
        if (unit->ShowAdIfAvailable()) {
            return true;
        }
    }
    return false;
}

void AppOpenAdManager::OnApplicationPause(bool paused) {
    if (instance != this) {
        return;
    }
    const std::int64_t now = platform::engine::Clock::UtcNowMilliseconds();
    if (paused) {
        timeInBackgroud = now;
        return;
    }
    // A resume without a pause before it (the launch) is not a return to the game.
    if (timeInBackgroud == AppOpenAdInstance::kMinimumDate) {
        return;
    }
    const std::int64_t away = now - timeInBackgroud;
    // Reset before showing, so a second resume without a new pause is ignored. Leaving at 100000
    // ms and returning at 145000 ms gives 45000, which just reaches the limit; 144999 ms does not.
    timeInBackgroud = AppOpenAdInstance::kMinimumDate;
    if (away >= kReturnMilliseconds) {
        ShowAd(Location::Pause);
    }
}
