/*
 * Checks two HUD parts, the settlement panel and the frame rate overlay. Activating the panel is
 * what marks the game as ended and fills in the trial weapon, so the test prepares the saved name
 * and the flag before that. A click on the panel's button is then observed through the signal
 * dispatcher. The overlay is judged after one simulated second.
 */
#include "battle/UIFinish.h"

#include <gtest/gtest.h>

#include "battle/ShowFps.h"
#include "core/events/Events.h"
#include "save/ArchiveData.h"
#include "save/GameConst.h"
#include "tests/battle/BattleHudTestSupport.h"
#include "util/GameUtility.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/SignalDispatcher.h"

namespace ui_finish_test {

using platform::engine::FrameLoop;
using platform::engine::GameObject;

namespace {

class OlderPanelsTest : public battletest::HudFixture {};

TEST_F(OlderPanelsTest, OlderSettlementMarksTheEndOffersATrialAndAsksForTheDoubling) {
    int doublings = 0;
    // Kept in a variable because the same handler is passed to Unsubscribe. It refers to a local
    // counter, so it must be removed before the test returns.
    const platform::tween::SignalHandler count = [&doublings](const platform::tween::Signal&) {
        ++doublings;
    };
    platform::tween::SignalDispatcher::Subscribe(Events::DOUBLEREWARD, count);
    FrameLoop::Step();  // the catalogue's ownership
    ArchiveData::GetInstance().SetPlayerTryWeaponName("Falcon Carbine");
    // Cleared first, so that a true value below can come only from activating the panel.
    GameConst::GetInstance().isGameEnd = false;

    auto* finish = GameUtility::FindDeepChild<UIFinish>(*hud, "UIFinish");
    ASSERT_NE(finish, nullptr);
    finish->gameObject().SetActive(true);
    EXPECT_TRUE(GameConst::GetInstance().isGameEnd);
    ASSERT_NE(finish->_weaponItem, nullptr);
    EXPECT_EQ(finish->_weaponItem->displayName, "Falcon Carbine") << "the granted one is shown";
    EXPECT_EQ(finish->tryWeaponName->text(), "Falcon Carbine");
    EXPECT_TRUE(finish->tryWeaponGranted->activeSelf());

    finish->doubleBtn->Click();
    EXPECT_EQ(doublings, 1);
    platform::tween::SignalDispatcher::Unsubscribe(Events::DOUBLEREWARD, count);
}

TEST_F(OlderPanelsTest, FrameRateOverlayCountsFramesOverItsInterval) {
    auto* fps = hud->GetComponent<ShowFps>();
    ASSERT_NE(fps, nullptr);
    fps->Show = true;
    FrameLoop::RunFor(1.0);
    EXPECT_NEAR(fps->rate(), 60.0f, 1.0f);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(fps->text().rfind("FPS:", 0), 0u);
    EXPECT_EQ(GameUtility::FindDeepChild<platform::engine::ui::Text>(*hud, "FpsLabel")->text(),
              fps->text());
}

}  // namespace

}  // namespace ui_finish_test
