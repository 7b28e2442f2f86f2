/*
 * Gives raisers and listeners of the named bus one shared spelling for each event name.
 */
#pragma once

// Names of the named bus's events. Some constants are named differently from their values; the
// value is what travels on the bus.
class EventStringEnum {
public:
    static constexpr const char* OnSensitivityValueChanged = "ON_SENSITIVITY_VALUE_CHANGED_EVENT";
    static constexpr const char* OnChooseMap = "ON_CHOOSE_MAP_EVENT";
    static constexpr const char* OnVolumeChanged = "ON_VOLUME_CHANGED";
    static constexpr const char* OnMusicChanged = "ON_MUSIC_CHANGED";
    static constexpr const char* OnMoneyNumChanged = "ON_MONEYNUM_CHANGED";
    static constexpr const char* OnPromotionAdsOn = "ON_Promotion_Ads_On";
    static constexpr const char* OnBackendLeaderBoardChanged = "On_OnBackendLeaderBoardChanged";
    static constexpr const char* OnBackendLoginSuccess = "On_OnBackendLoginSuccess";
    static constexpr const char* OnSelfInfoChanged = "On_OnSelfInfoChanged";
    // The value says Cost where the constant says Money, so text typed from the constant's name
    // would not match; raise and listen through the constant.
    static constexpr const char* OnUnlockMapByMoney = "On_OnUnlockMapByCost";
    static constexpr const char* OnSelectedMapChanged = "On_OnSelectedMapChanged";
    static constexpr const char* OnHighlyRecommentedDataDownload =
        "On_HighlyRecommented_DataDownload";
    static constexpr const char* OnCommonRecommentedIconChanged =
        "On_CommonRecommented_IconChanged";
    // The value speaks of a changed number and does not mention weapons, which matters when
    // searching logs or data for this event.
    static constexpr const char* OnUnlockWeaponChanged = "On_Unlock_Num_Changed";
};
