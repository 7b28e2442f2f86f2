/*
 * Tests the quit dialog together with the ad banner that accompanies it. A test first decides
 * whether a banner is available, then opens the dialog, whose page depends on that, and leaves it
 * by a button or the back key. Leaving without quitting must hide the banner, and the quit request
 * and the opened store pages are read from Application.
 */
#include "ui/screens/QuitGameMediator.h"

#include <gtest/gtest.h>

#include "LobbyScreenTest.h"
#include "app/GameConfig.h"
#include "ui/generated/QuitGame/UI_QuitGame.h"

#include "platform/engine/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Controller.h"

namespace quit_game_mediator_test {

namespace {

using platform::engine::Application;
using platform::engine::FrameLoop;

class QuitGameTest : public lobbytest::LobbyScreenTest {
protected:
    QuitGameMediator& OpenQuit() {
        CloseIfOpen(UINames::QUITGAME_UI);
        return Open<QuitGameMediator>(UINames::QUITGAME_UI);
    }
    // Waits for the banner's first load (no earlier than 20 s after start).
    static void LoadBanner() {
        AdNetworksManager& ads = Ads();
        Service().SetBannerFill(true);
        // The limit of 3600 leaves room beyond the 20 seconds. ASSERT needs a function that
        // returns void, and on failure it leaves this helper alone, so the calling test goes on to
        // its own checks.
        ASSERT_TRUE(FrameLoop::RunUntil([&ads] { return ads._isBannerLoaded; }, 60 * 60));
    }
};

TEST_F(QuitGameTest, WithoutABannerTheDialogUsesItsPlainPage) {
    Ads();
    Service().SetBannerFill(false);
    QuitGameMediator& m = OpenQuit();
    // Page 1 is the layout without a banner and has its own quit button; page 0 is used when one
    // is loaded.
    EXPECT_EQ(m.view().m_c1->selectedIndex(), 1);
    EXPECT_FALSE(Service().bannerOnScreen());
    Tap(m.view().m_quitGameBtn1);
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(QuitGameTest, TheBannerShowsWhileOpenAndBackHidesItAndReturnsToTheHall) {
    LoadBanner();
    QuitGameMediator& m = OpenQuit();
    EXPECT_EQ(m.view().m_c1->selectedIndex(), 0);
    EXPECT_TRUE(Service().bannerOnScreen());
    // One frame passes between opening and the press, so the dialog has been running when the back
    // key arrives.
    FrameLoop::Step();
    PressBack();
    EXPECT_FALSE(Service().bannerOnScreen());
    EXPECT_FALSE(GUIManager::isOpen(UINames::QUITGAME_UI));
    EXPECT_TRUE(Shown(UINames::HALL_UI));
    // The same press does not bring the dialog back.
    FrameLoop::Step(5);
    EXPECT_FALSE(GUIManager::isOpen(UINames::QUITGAME_UI));
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(QuitGameTest, CloseAndMoreGamesHideTheBannerAndOnlyMoreGamesOpensTheStore) {
    LoadBanner();
    // The two more-games entries are the same action on the two pages of the dialog, so both must
    // open the store page, while close must not.
    const struct {
        const char* button;
        bool store;
    } cases[] = {{"close", false}, {"morGameBtn", true}, {"morGameBtn1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QuitGameMediator& m = OpenQuit();
        ASSERT_TRUE(Service().bannerOnScreen());
        // The list of opened addresses grows over the cases, so the check compares with its length
        // before the click: one more for a store button, the same for close.
        const std::size_t opened = Application::openedURLs().size();
        // A click reaches page 1's twins too, although page 0 hides them.
        m.view().GetChild(c.button)->FireClick(true);
        EXPECT_FALSE(GUIManager::isOpen(UINames::QUITGAME_UI));
        EXPECT_FALSE(Service().bannerOnScreen());
        // The ASSERT also guards the call of back() below, which needs a list that is not empty.
        ASSERT_EQ(Application::openedURLs().size(), opened + (c.store ? 1 : 0));
        if (c.store) {
            EXPECT_EQ(Application::openedURLs().back(), GameConfig::DeveloperPage());
        }
    }
    EXPECT_FALSE(Application::quitRequested());
}

}  // namespace

}  // namespace quit_game_mediator_test
