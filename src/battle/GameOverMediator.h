#pragma once

#include <string>
#include <vector>

#include "ui/framework/FGUIMediator.h"

#include "platform/engine/Routine.h"
#include "platform/tween/Tween.h"

struct WeaponItem;

namespace Settlement {
class UI_Settlement;
}

// The settlement screen after a battle: result, kills, headshots and coins; level progress,
// leaderboard upload, the doubling and trial-weapon videos, and the ways out (next level or
// retry, weapons, home). The coins are credited only when the player leaves through next/retry
// or home.
class GameOverMediator : public FGUIMediator {
public:
    static constexpr const char* kRewardVideoCheck = "CheckRewardVideoState";
    static constexpr const char* kTryWeaponVideoCheck = "CheckTryWeaponRewardVideoState";
    static constexpr const char* kTitleFormat = "CHAPTER {0}-{1}";
    static constexpr float kCountUpSeconds = 2.0f;
    static constexpr float kDoubledCountUpSeconds = 1.0f;
    static constexpr float kNextLevelDelay = 0.5f;
    static constexpr int kTrialGrenades = 5;

    bool beClickDouble = false;
    bool isUploadNum = false;
    bool _isTryWeapon = false;
    WeaponItem* _weaponItem = nullptr;
    bool isHasReward = false;
    Settlement::UI_Settlement* _view = nullptr;

    void OnInit() override {}
    void OnShow() override;
    void OnHide() override;
    Animations GetShowAnimation() override;

    void OnClickHome();
    void OnClickGoWeapon();
    void OnClickNextOrRestart();
    void OnClickDouble();
    void OnClickWatchAds();

    // "CHAPTER {0}-{1}" for a map name ("ChooseMapBtn3") and a level.
    static std::string ChapterTitle(const std::string& mapName, int level);
    // The weapons that may be offered for a trial, by catalogue index: index 2 or higher, not
    // owned and allowed for trials; index 3 alone when there is none (and the catalogue has it).
    static std::vector<int> TrialCandidates(const std::vector<WeaponItem>& weapons);

private:
    Settlement::UI_Settlement& view();
    void ShowCounts();
    void RecordResult();
    void OfferTrialWeapon();
    void ShowTrialWeapon(WeaponItem& item, bool granted);
    void UploadLeaderboards();
    void CheckRewardVideoState();
    void CheckTryWeaponRewardVideoState();
    void CountCoinsTo(int target, float seconds);
    void CreditCoins();
    platform::engine::Routine NextLevelStep();

    bool _success = false;
    int _shownCoins = 0;
    platform::tween::Tween _countUp;
};
