/*
 * Checks that the receipt pop-up shows a reward and hands it out through the callback given to
 * Show. The callback runs when the pop-up closes, or at once when no pop-up can be made, so a
 * reward is not lost.
 */
#include "ui/screens/ReceiveMediator.h"

#include <gtest/gtest.h>

#include "LobbyScreenTest.h"

#include "platform/engine/Debug.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/MovieClip.h"
#include "platform/uikit/Text.h"

namespace receive_mediator_test {

namespace {

using platform::engine::FrameLoop;

// Uses no lobby fixture, which leaves Show without a user interface to build the pop-up from.
TEST(ReceiptWithoutUiTest, WithoutThePopUpTheRewardIsPaidAtOnceAndTheFailureLogged) {
    platform::engine::LogCapture log;
    int paid = 0;
    ReceiveMediator::Show(Award{1001, 5}, [&paid] { ++paid; });
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(ReceiveMediator::IsShowing());
    EXPECT_EQ(log.Messages(platform::engine::LogLevel::Error).size(), 1u);
}

class ReceiptTest : public lobbytest::LobbyScreenTest {};

TEST_F(ReceiptTest, ShowsTheRewardPlaysItsEffectAndPaysOnceWhenClosed) {
    int paid = 0;
    ReceiveMediator::Show(Award{1003, 1000}, [&paid] { ++paid; });
    ASSERT_TRUE(ReceiveMediator::IsShowing());
    Common::UI_Received& view = *ReceiveMediator::view;
    EXPECT_EQ(view.m_Number_Text->text(), "x1000");
    EXPECT_EQ(view.m_Rewards->icon(), "Assets/AddressableRes/ICON/icon_coin_large.png");
    EXPECT_FALSE(view.m_MovieClip3->visible());
    // The effect follows the show transition and hides when it has played once.
    FrameLoop::RunFor(0.5);
    EXPECT_TRUE(view.m_MovieClip3->visible());
    FrameLoop::RunFor(5.0);
    EXPECT_FALSE(view.m_MovieClip3->visible());
    EXPECT_EQ(paid, 0);

    CloseReceipt();
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(ReceiveMediator::IsShowing());
    // Closing with nothing showing must not run the old callback a second time.
    ReceiveMediator::Close();
    EXPECT_EQ(paid, 1);

    // A later showing reuses the pop-up with the new reward and callback.
    ReceiveMediator::Show(Award{2001, 3}, [&paid] { paid += 10; });
    EXPECT_EQ(ReceiveMediator::view.get(), &view);
    EXPECT_EQ(view.m_Number_Text->text(), "x3");
    CloseReceipt();
    // The second callback adds 10, so 1 + 10 = 11 proves that it ran once and that the first one
    // did not run again.
    EXPECT_EQ(paid, 11);
}

}  // namespace

}  // namespace receive_mediator_test
