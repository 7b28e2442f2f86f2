#pragma once

#include <cstdint>

#include "ui/framework/FGUIMediator.h"
#include "ui/screens/BackKey.h"

namespace Sign {
class UI_Sign;
class UI_SignPanel;
}  // namespace Sign

namespace platform::uikit {
class Button;
}

// The seven-day sign-in calendar: one reward per calendar day for seven claims, shown as seven
// day buttons. Today's button is claimable once a day; the claim is stored only when the
// reward receipt is closed, and the receipt's callback pays the reward. After the seventh
// claim the count is -1 until the hall restarts the cycle on a later day.
class SevenDayMeditor : public FGUIMediator {
public:
    // The cycle's last day; its claim sets the count to -1.
    static constexpr int kLastDayIndex = 6;

    Sign::UI_Sign& view();
    Sign::UI_SignPanel& panel();

    void OnShow() override;
    Animations GetShowAnimation() override;
    // The back key closes; while today's reward is taken the countdown to local midnight runs
    // and, once midnight passes, the buttons are rebuilt for the new day.
    void Update() override;

    // Rebuilds the seven day buttons from the stored count and last claim time.
    void RefreshSignState();

    // True while the calendar shows today's reward as taken; drives the countdown.
    bool todaySign = false;

private:
    void OnClickClose();
    void OnClickSign();
    void OnReceiptClosed(int count);
    void PlayClaimEffect(const platform::uikit::Button& button);
    void ShowCountdown();

    Sign::UI_Sign* _view = nullptr;
    std::int64_t countdownEnd_ = 0;
    BackKey backKey_;
};
