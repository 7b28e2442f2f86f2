/*
 * Follows the promotion icon in the lucky draw's top bar as it picks a game from the promotion
 * feed, rotates on a timer and opens the store page of the game shown. ArchiveData::OpenPromotion
 * decides whether there are games to show, so each test sets it before the screen opens. Time is
 * simulated through FrameLoop, and the icon's state is read back as a game name, or "-" when it is
 * hidden.
 */
#include "ui/screens/AdsPromotionMeditor.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LobbyScreenTest.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "online/PromotionGameManager.h"
#include "save/ArchiveData.h"
#include "ui/generated/Common/UI_AdIcon.h"
#include "ui/generated/Common/UI_Btn_Adicon.h"
#include "ui/generated/Common/UI_TOP.h"
#include "ui/generated/Luckdraw/UI_Luckdraw.h"
#include "ui/screens/LuckdrawMeditor.h"

#include "platform/engine/Application.h"
#include "platform/uikit/ImageLoader.h"

namespace ads_promotion_meditor_test {

namespace {

using platform::engine::FrameLoop;

// The shipped feed: Skyrail Rush and Harbor Watch with pictures, this game itself, and Night
// Courier, whose picture has to be downloaded (and cannot be, offline).
class PromotionIconTest : public lobbytest::LobbyScreenTest {
protected:
    // The base set-up has to run first, as the manager checked next and the failed login that
    // precedes the feed come from it.
    void SetUp() override {
        LobbyScreenTest::SetUp();
        ASSERT_NE(PromotionGameManager::instance, nullptr);
        FrameLoop::RunFor(0.5);  // the feed loads a moment after the failed login
    }
    // The lucky draw's top-bar icon, created with the screen.
    AdsPromotionMeditor& IconOfLuckDraw() {
        LuckdrawMeditor& m = Open<LuckdrawMeditor>(UINames::LUCKDRAW_UI);
        auto* top = dynamic_cast<Common::UI_TOP*>(m.view().m_Top);
        auto* icon = top->m_Btn_Adicon->gameObject()->GetComponent<AdsPromotionMeditor>();
        // Throws because a function that returns a reference cannot use the ASSERT macros, which
        // return without a value.
        if (icon == nullptr) {
            throw std::logic_error("the lucky draw's top bar has no promotion icon");
        }
        return *icon;
    }
    // The game's name is read after both visibility checks have passed, so a hidden icon never
    // touches _adsMessageItem.
    static std::string Shown(const AdsPromotionMeditor& icon) {
        return icon.IsShowing() && icon._iconBtn->visible() ? icon._adsMessageItem->gameName : "-";
    }
};

TEST_F(PromotionIconTest, RotatesEveryFiveSecondsThroughGamesWithPicturesAndOpensTheShownOne) {
    ArchiveData::OpenPromotion = true;
    AdsPromotionMeditor& icon = IconOfLuckDraw();
    std::vector<std::string> seen{Shown(icon)};
    // The first change comes 5 s after the icon was bound, while the screen was loading.
    ASSERT_TRUE(FrameLoop::RunUntil([&] { return Shown(icon) != seen.back(); }, 5 * 60 + 2));
    seen.push_back(Shown(icon));
    // Each round looks 4.9 seconds on, where the game must be unchanged, and 0.2 seconds later,
    // where the next must have appeared.
    for (int i = 0; i < 2; ++i) {
        FrameLoop::RunFor(4.9);
        EXPECT_EQ(Shown(icon), seen.back());
        FrameLoop::RunFor(0.2);
        seen.push_back(Shown(icon));
    }
    // Two names alternate: this game itself and the one whose picture cannot be downloaded are
    // skipped.
    EXPECT_EQ(seen, (std::vector<std::string>{"Skyrail Rush", "Harbor Watch", "Skyrail Rush",
                                              "Harbor Watch"}));
    EXPECT_EQ(icon._iconImage->icon(), "");
    EXPECT_TRUE(icon._iconImage->visible());

    Tap(icon._iconBtn);
    EXPECT_EQ(
        platform::engine::Application::openedURLs(),
        std::vector<std::string>{PromotionGameManager::StorePageLink("com.waveshot.harborwatch")});
}

TEST_F(PromotionIconTest, StaysHiddenWithoutGamesAndShowsWhenTheFeedChanges) {
    ArchiveData::OpenPromotion = false;
    AdsPromotionMeditor& icon = IconOfLuckDraw();
    EXPECT_EQ(Shown(icon), "-");
    EXPECT_FALSE(icon._iconBtn->visible());
    // Calls the handler directly, as the button is hidden; with no game chosen it must open
    // nothing.
    icon.OnClickIcon();
    EXPECT_TRUE(platform::engine::Application::openedURLs().empty());
    // Six seconds reach past one rotation interval, so the timer must not bring up an icon either.
    FrameLoop::RunFor(6.0);
    EXPECT_EQ(Shown(icon), "-");

    ArchiveData::OpenPromotion = true;
    EventDispatcher::GetInstance().GetEventManagerInstance().TriggerEvent(
        EventStringEnum::OnHighlyRecommentedDataDownload);
    // No frame runs between the event and this check, so the icon has to refresh inside the event
    // handler.
    EXPECT_EQ(Shown(icon), "Skyrail Rush");
}

}  // namespace

}  // namespace ads_promotion_meditor_test
