#pragma once

// Prefixes of the analytics event names; a name is a prefix followed by a place or object
// ("Event_WatchVideoAdsSuccess" + "_LuckDraw"), reported through
// BackendManager::TriggerCustomEvent.
class Analytics {
public:
    static constexpr const char* watchRewardVideoAds = "Event_WatchRewardVideoAds";
    static constexpr const char* watchVideoAdsSuccess = "Event_WatchVideoAdsSuccess";
    static constexpr const char* unlockMapLevelPlane = "Event_Unlock_MapLevelPlane";
    static constexpr const char* endPlayMapEvent = "Event_GameEnd_Play_Map_";
};
