#pragma once

#include <string>
#include <string_view>

// Constants used across the game, and the store-page addresses, which are settings: defaults
// built in, replaceable at start-up (SetStoreSettings / LoadStoreSettings) and restored by a
// process reset.
class GameConfig {
public:
    static constexpr float standard_aspect = 16.0f / 9.0f;
    static constexpr bool isDebuged = true;
    static constexpr bool isShowFps = false;
    // The frame-rate cap set at boot.
    static constexpr int targetFrameRate = 60;
    // Coins paid for one rewarded video.
    static constexpr int watchVideoRewardNum = 1000;
    static constexpr int totalMapNum = 4;
    static constexpr int eachMapLevelCount = 40;
    static constexpr int interAdsToVideoAdsPer = 3;
    // Switches the battle screen's promotion icon.
    static constexpr bool isShowCornerMark = false;
    // The screen width used by the engine-UI map panel; 1334 at launch.
    static float realScreenWidth;

    // The pages of the two mobile stores. In the rating pages, "{applicationId}" stands for
    // the store application identifier.
    struct StoreSettings {
        std::string applicationId;
        std::string developerPage;
        std::string ratingPage;
        std::string otherStoreDeveloperPage;
        std::string otherStoreRatingPage;
    };

    static const StoreSettings& DefaultStoreSettings();
    static const StoreSettings& storeSettings();
    static void SetStoreSettings(StoreSettings settings);
    // Applies a JSON object whose members are StoreSettings' field names with string values;
    // members left out keep their value. Anything else is refused with std::invalid_argument
    // and changes nothing.
    static void LoadStoreSettings(std::string_view json);

    // The addresses with the application identifier filled in.
    static std::string DeveloperPage();
    static std::string RatingPage();
    static std::string OtherStoreDeveloperPage();
    static std::string OtherStoreRatingPage();
};
