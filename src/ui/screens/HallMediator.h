#pragma once

#include <string>

#include "ui/framework/FGUIMediator.h"
#include "ui/screens/BackKey.h"

namespace Hall {
class UI_Hall;
class UI_Halltop;
}  // namespace Hall

// The lobby's home screen: the player's head icon, name, coins and stocks, the buttons to every
// other lobby screen, free coins for a rewarded video, and the daily sign-in calendar opened by
// itself on the first visit of each day.
class HallMediator : public FGUIMediator {
public:
    // Appended to the analytics names of the free-coins video.
    static constexpr const char* kAnalyticsPlace = "_MainInterface";
    static constexpr const char* kFreeGoldCheck = "CheckFreeGold";

    Hall::UI_Hall& view();
    Hall::UI_Halltop& topView();

    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
    Animations GetShowAnimation() override;
    // The back key opens the quit dialog over a bare hall.
    void Update() override;

    // [SECTION] Buttons
    void OnClickMap();
    void OnClickWeapons();
    void OnClickRank();
    void OnClickLuckDraw();
    void OnClickSign();
    void OnClickPlayInfo();
    void OnClickSetting();
    void OnClickRateUS();
    void OnClickFreeGoldBtn();

    // [SECTION] Following the game
    void OnMoneyChanged(int before);
    // The free-coins button shows exactly while a rewarded video is loaded.
    void CheckFreeGold();
    void OnFreeGoldVideoEnded(bool earned);

    // The stored day of the last free lucky draw is not today's day of the month (local time).
    static bool IsCanFreeLuckDrawToday();

    Hall::UI_Hall* _view = nullptr;

private:
    void AttachListeners();
    void ShowPlayer();
    void OpenSignInOncePerDay();
    // Closes the hall, then opens the other full screen.
    void GoTo(const UIKey& screen, std::shared_ptr<ProxyData> data = nullptr);

    BackKey backKey_;
    // Reused to build the portrait's address on every show.
    std::string address_;
};
