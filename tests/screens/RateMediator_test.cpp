/*
 * Checks the rating pop-up in two layers: the escaping and the feedback link as plain functions,
 * then the screen itself on top of the lobby. The screen tests go through a fixture that reopens
 * the pop-up, taps stars and reads the outcome from the URLs the application was asked to open,
 * the stored rated flag and LoadingOnces. Confirming behaves differently with and without the hall
 * behind it: over the hall it opens a feedback mail, and after a battle it opens the store page
 * for five stars.
 */
#include "ui/screens/RateMediator.h"

#include <string>

#include <gtest/gtest.h>

#include "LobbyScreenTest.h"
#include "app/GameConfig.h"
#include "app/LoadingOnces.h"
#include "save/ArchiveData.h"
#include "ui/generated/Rateus/UI_Rateus.h"
#include "ui/generated/Rateus/UI_Rateus1.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/Text.h"

namespace rate_mediator_test {

namespace {

using platform::engine::Application;
using platform::engine::FrameLoop;
using platform::uikit::Button;

// Escaping works byte by byte with uppercase hex, so the two UTF-8 bytes C3 9C become "%C3%9C". A
// blank becomes "%20" and not "+", because a mail program may show a plus in a mailto link
// literally.
TEST(RateLinkTest, EscapesEverythingButUnreservedCharactersAndBlanksAsPercentTwenty) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"a b", "a%20b"},
        {"a+b", "a%2Bb"},
        {"me@example.com", "me%40example.com"},
        {"a&b=c?d#e", "a%26b%3Dc%3Fd%23e"},
        {"100% sure\n", "100%25%20sure%0A"},
        {"\xC3\x9C"
         "ber",
         "%C3%9Cber"},
        {"-_.~AZaz09", "-_.~AZaz09"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RateMediator::Escape(c.text), c.escaped) << c.text;
    }
}

// The separators of the link itself (?, & and =) stay raw, while the same characters inside a
// setting are escaped. "Bug & idea" therefore becomes "Bug%20%26%20idea" and cannot start a new
// field.
TEST(RateLinkTest, TheFeedbackLinkIsASettingAndCarriesNoPlusOrRawSeparators) {
    RateMediator::SetFeedbackSettings({"help desk@ex.org", "Bug & idea", "Line one\nx+y=z"});
    const std::string link = RateMediator::FeedbackLink(RateMediator::feedbackSettings());
    EXPECT_EQ(link,
              "mailto:help%20desk%40ex.org?subject=Bug%20%26%20idea&body=Line%20one%0Ax%2By%3Dz");
    EXPECT_EQ(link.find('+'), std::string::npos);
    // The settings outlive a single call, so the reset both proves that the defaults return and
    // keeps the custom address out of later tests.
    platform::engine::Process::Reset();
    EXPECT_EQ(RateMediator::feedbackSettings().email,
              RateMediator::DefaultFeedbackSettings().email);
}

class RateTest : public lobbytest::LobbyScreenTest {
protected:
    // Closes a showing that is still open first, so the caller gets a new one whose selection
    // starts at zero.
    RateMediator& OpenRating() {
        CloseIfOpen(UINames::RATE_UI);
        return Open<RateMediator>(UINames::RATE_UI);
    }
    static Button* Star(RateMediator& m, int i) {
        return m.popup().GetChildAs<Button>("Btn_Rateus" + std::to_string(i));
    }
    // Builds one mark per button from left to right, so three selected stars read "***..".
    static std::string Stars(RateMediator& m) {
        std::string marks;
        for (int i = 1; i <= 5; ++i) {
            marks += Star(m, i)->selected() ? '*' : '.';
        }
        return marks;
    }
    static int Rated() { return ArchiveData::GetInstance().GetIsRateUsFiveStars(); }
};

TEST_F(RateTest, StartsWithoutStarsAndAStarSelectsItselfAndThoseBelow) {
    RateMediator& m = OpenRating();
    EXPECT_EQ(m.popup().m_Text->text(), "Have you enjoyed the casual game? ");
    EXPECT_EQ(m.popup().m_Text1->text(), "Leave 5 star ratings in the app store!");
    EXPECT_EQ(m.popup().m_Text2->text(), "Please take a moment to evaluate it!");
    EXPECT_EQ(m.popup().m_c1->selectedIndex(), 0);
    EXPECT_EQ(Stars(m), ".....");
    const struct {
        int star;
        const char* shown;
    } taps[] = {{3, "***.."}, {5, "*****"}, {1, "*...."}, {1, "*...."}, {4, "****."}};
    // The taps build on each other within one showing: 5 to 1 must clear the four upper stars, and
    // the second tap on 1 must leave it selected and not toggle it off.
    for (const auto& t : taps) {
        Tap(Star(m, t.star));
        EXPECT_EQ(m.currentSelect, t.star);
        EXPECT_EQ(Stars(m), t.shown) << t.star;
    }
    // Closing stores nothing; the next showing starts without stars again.
    PressBack();
    EXPECT_FALSE(GUIManager::isOpen(UINames::RATE_UI));
    EXPECT_EQ(Rated(), 0);
    RateMediator& again = OpenRating();
    EXPECT_EQ(again.currentSelect, 0);
    EXPECT_EQ(Stars(again), ".....");
    Tap(again.popup().m_Btn_Close);
    EXPECT_FALSE(GUIManager::isOpen(UINames::RATE_UI));
    EXPECT_TRUE(Application::openedURLs().empty());
}

TEST_F(RateTest, OverTheHallConfirmingWithoutStarsSendsFeedbackAndMarksTheGameRated) {
    RateMediator& m = OpenRating();
    platform::engine::LogCapture log;
    Tap(m.popup().m_Btn_H);
    const std::string link = RateMediator::FeedbackLink(RateMediator::DefaultFeedbackSettings());
    ASSERT_EQ(Application::openedURLs(), std::vector<std::string>{link});
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the body text open.
    EXPECT_EQ(link.rfind("mailto:feedback%40waveshot.example?subject=Waveshot%20Feedback&body=", 0),
              0u);
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Log, "url to open : " + link));
    EXPECT_EQ(Rated(), 1);
    EXPECT_TRUE(LoadingOnces::Instance->isRatedUsBad);
    EXPECT_FALSE(GUIManager::isOpen(UINames::RATE_UI));
}

TEST_F(RateTest, AfterABattleOnlyFiveStarsOpenTheStorePageAndMarkTheGameRated) {
    // With the hall closed the pop-up switches to page 1, the page shown after a battle.
    GUIManager::Call(UINames::HALL_UI, false);
    FrameLoop::Step();
    // Five stars come last because opened URLs and the rated flag carry over between rounds;
    // earlier they would spoil the checks for an empty list and a zero flag.
    for (const int stars : {0, 4, 5}) {
        SCOPED_TRACE(stars);
        RateMediator& m = OpenRating();
        EXPECT_EQ(m.popup().m_c1->selectedIndex(), 1);
        if (stars > 0) {
            Tap(Star(m, stars));
        }
        Tap(m.popup().m_Btn_H);
        EXPECT_FALSE(GUIManager::isOpen(UINames::RATE_UI));
        if (stars == 5) {
            EXPECT_EQ(Application::openedURLs(),
                      std::vector<std::string>{GameConfig::RatingPage()});
            EXPECT_EQ(Rated(), 1);
        } else {
            EXPECT_TRUE(Application::openedURLs().empty());
            EXPECT_EQ(Rated(), 0);
        }
    }
    EXPECT_FALSE(LoadingOnces::Instance->isRatedUsBad);
}

}  // namespace

}  // namespace rate_mediator_test
