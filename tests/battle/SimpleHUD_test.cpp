/*
 * Tests the battle HUD through the real panel: buttons are clicked, fields of the player and the
 * save data are set, and the texts, fill amounts and flags are read back. The fixture supplies the
 * HUD, player and input, then adds a GameManager and keeps the SimpleHUD instance. Checks on timed
 * behaviour run the frame loop to just before and just after the expected moment. SimpleHUD covers
 * the revive panel, banner, clock and promotion icon, while ChangeControlMotion covers the touch
 * controls and scope layout. Both are reached through static instances, and the supplies come from
 * the shared ArchiveData.
 */
#include "battle/SimpleHUD.h"

#include <vector>

#include <gtest/gtest.h>

#include "ads/AdNetworksManager.h"
#include "battle/ChangeControlMotion.h"
#include "battle/GameManager.h"
#include "save/ArchiveData.h"
#include "tests/battle/BattleHudTestSupport.h"
#include "util/GameUtility.h"

#include "platform/ads/AdServices.h"
#include "platform/ads/SimulatedMediationService.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"
#include "platform/touch/Joystick.h"
#include "platform/touch/TouchPad.h"

namespace simple_hud_test {

using platform::engine::FrameLoop;
using platform::engine::GameObject;
namespace eui = platform::engine::ui;

namespace {

// Adds to the shared HUD fixture what these tests need: a GameManager, the running SimpleHUD, and
// a list of the revive answers. GoogleTest builds a new fixture object for each test, so answers
// starts empty.
class SimpleHUDTest : public battletest::HudFixture {
protected:
    // The base set-up has to run first, and the frame step lets the new GameManager start before
    // anything is read. If the instance is missing, the fatal failure keeps the test body from
    // running with a null hudScript.
    void SetUp() override {
        battletest::HudFixture::SetUp();
        gameManager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        FrameLoop::Step();
        ASSERT_NE(SimpleHUD::Instance, nullptr);
        hudScript = SimpleHUD::Instance;
    }
    // Opens the revive panel and records the answers.
    void OpenRevive() {
        // Answers are appended and not overwritten, so a second call for the same panel would show
        // up as an extra element.
        hudScript->ShowRevivalPlane([this](bool revive) { answers.push_back(revive); });
    }
    // The rewarded video is not ready when the manager is created; a second of frames gives it
    // time to load.
    void StartAds() {
        GameObject::Create("Ads")->AddComponent<AdNetworksManager>();
        FrameLoop::RunFor(1.0);
        ASSERT_TRUE(AdNetworksManager::instance->_rewardedVideoLoaded);
    }

    GameManager* gameManager = nullptr;
    SimpleHUD* hudScript = nullptr;
    std::vector<bool> answers;
};

// The ring empties evenly over eight seconds of game time, so 4 seconds leave 1 - 4/8 = 0.5. The
// frozen 5 seconds do not count: after 3.95 more the ring stands at 7.95 and has not answered, and
// 0.1 later it is past 8 and declines.
TEST_F(SimpleHUDTest, ReviveRingRunsOutInEightSecondsAndDeclines) {
    OpenRevive();
    EXPECT_TRUE(hudScript->revivalPlane->activeSelf());
    EXPECT_EQ(hudScript->fillAmountImage->fillAmount(), 1.0f);
    FrameLoop::RunFor(4.0);
    EXPECT_NEAR(hudScript->fillAmountImage->fillAmount(), 0.5f, 0.01f);
    // A frozen battle freezes the ring.
    platform::engine::Time::SetTimeScale(0.0f);
    FrameLoop::RunFor(5.0);
    EXPECT_NEAR(hudScript->fillAmountImage->fillAmount(), 0.5f, 0.01f);
    platform::engine::Time::SetTimeScale(1.0f);
    FrameLoop::RunFor(3.95);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(hudScript->IsRevivalCounting());
    FrameLoop::RunFor(0.1);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(hudScript->revivalPlane->activeSelf());
    // Keeps running after the answer to catch a ring that would decline a second time.
    FrameLoop::RunFor(1.0);
    EXPECT_EQ(answers.size(), 1u) << "answered once";
}

// Runs the three outcomes through one HUD, so it also shows that the panel can be opened again
// after an answer. Only Earn revives; Close and Fail both come back as false.
TEST_F(SimpleHUDTest, ReviveVideoAnswersWithItsOutcomeAndAnEarlyCloseDeclines) {
    StartAds();
    auto& ads = platform::ads::AdServices::SimulatedMediation();
    using platform::ads::RewardedOutcome;
    const std::pair<RewardedOutcome, bool> cases[] = {{RewardedOutcome::Earn, true},
                                                      {RewardedOutcome::Close, false},
                                                      {RewardedOutcome::Fail, false}};
    for (const auto& [outcome, revive] : cases) {
        answers.clear();
        // Gives the next video time to load, since the previous round used one up.
        FrameLoop::RunFor(1.0);
        ASSERT_TRUE(AdNetworksManager::instance->_rewardedVideoLoaded);
        // Must be set before the click, because the click starts the video.
        ads.SetNextRewardedOutcome(outcome);
        OpenRevive();
        hudScript->_showRevivalVideoBtn->Click();
        EXPECT_FALSE(hudScript->revivalPlane->activeSelf());
        EXPECT_FALSE(hudScript->IsRevivalCounting()) << "the ring stops while the video plays";
        // Shorter than the ring's eight seconds, so a false seen here comes from the video and not
        // from the ring running out.
        FrameLoop::RunFor(5.0);
        EXPECT_EQ(answers, std::vector<bool>{revive}) << static_cast<int>(outcome);
    }
}

// The second headshot comes at 2.0 seconds and moves the end from 2.5 to 4.5. The banner is
// therefore still up at 4.0, when the first wait alone would have hidden it, and gone at 4.6.
// Restarting the wait must not lose a headshot: the GameManager still counts both.
TEST_F(SimpleHUDTest, HeadshotBannerShowsForTwoAndAHalfSecondsAndCounts) {
    GameObject* banner = hudScript->_headShoot;
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->activeSelf());
    hudScript->HeadShootEvent();
    EXPECT_TRUE(banner->activeSelf());
    FrameLoop::RunFor(2.0);
    hudScript->HeadShootEvent();  // restarts the wait
    FrameLoop::RunFor(2.0);
    EXPECT_TRUE(banner->activeSelf());
    FrameLoop::RunFor(0.6);
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_EQ(gameManager->headShotNum, 2);
}

// The threshold itself is not a warning: 15 leaves the clock calm and 14 starts the pulse. One leg
// of the pulse takes a second, so the colour is at the warning end after one second and back at
// the start after two, with the pulse still active.
TEST_F(SimpleHUDTest, ClockPulsesBelowTheThresholdAndStopsAtOrAbove) {
    eui::Text* clock = hudScript->clockText;
    const auto normal = clock->color();
    hudScript->UpdateClock(15);
    EXPECT_EQ(clock->text(), "00:15");
    EXPECT_FALSE(hudScript->timeWarningEvent.IsActive());
    hudScript->UpdateClock(14);
    EXPECT_TRUE(hudScript->timeWarningEvent.IsActive());
    FrameLoop::RunFor(1.0);
    EXPECT_NEAR(clock->color().g, 0.0f, 0.05f) << "one leg reaches the warning colour";
    FrameLoop::RunFor(1.0);
    EXPECT_NEAR(clock->color().r, normal.r, 0.05f) << "and comes back";
    EXPECT_TRUE(hudScript->timeWarningEvent.IsActive()) << "without end";
    // Time can also go up again, and a value above the threshold has to end a pulse that is
    // already running.
    hudScript->UpdateClock(60);
    EXPECT_FALSE(hudScript->timeWarningEvent.IsActive());
    EXPECT_EQ(clock->text(), "01:00");
}

// The values are written straight into the player, weapon and save data, and one frame is enough
// for the HUD to pick them up. The health bar shows a share of 100, so 40 hit points fill 0.4.
TEST_F(SimpleHUDTest, HudShowsAmmunitionHealthAndCounts) {
    player->hitPoints = 40;
    auto* rifle = player->weapons->current();
    rifle->ammo = 12;
    rifle->bulletsLeft = 60;
    ArchiveData::GetInstance().SetGrenadeNum(4);
    ArchiveData::GetInstance().SetHealthNum(0);
    FrameLoop::Step();
    EXPECT_EQ(hudScript->clipText->text(), "12/60");
    EXPECT_FLOAT_EQ(hudScript->hpBar->fillAmount(), 0.4f);
    auto* controls = ChangeControlMotion::Instance;
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->grendaText->text(), "4");
    EXPECT_EQ(controls->healthText->text(), "0");
    // The weapon still holds 12 and 60 rounds; the flag alone makes the text read 0/0.
    player->showAmmo = false;
    FrameLoop::Step();
    EXPECT_EQ(hudScript->clipText->text(), "0/0");
}

// A kit gives 35 hit points, so 50 becomes 85, and takes one from the saved number. At full
// health, or with no kits left, a click changes neither health nor stock.
TEST_F(SimpleHUDTest, MedicalKitHealsBelowFullHealthOnly) {
    ArchiveData& archive = ArchiveData::GetInstance();
    archive.SetHealthNum(2);
    auto* kit = GameUtility::FindDeepChild<eui::Button>(*hud, "Button_Health");
    player->hitPoints = 100;
    kit->Click();
    EXPECT_EQ(archive.GetHealthNum(), 2) << "not used at full health";
    player->hitPoints = 50;
    kit->Click();
    EXPECT_FLOAT_EQ(player->hitPoints, 85.0f);
    EXPECT_EQ(archive.GetHealthNum(), 1);
    archive.SetHealthNum(0);
    player->hitPoints = 50;
    kit->Click();
    EXPECT_FLOAT_EQ(player->hitPoints, 50.0f);
}

// No frame runs between a click and its check, so the button must set the hold in both the touch
// input and the player's own input at once. The refused clicks come first because a hold that was
// already set would hide them.
TEST_F(SimpleHUDTest, GrenadeButtonThrowsOnlyWithGrenadesAndNotWithOneInHand) {
    ArchiveData& archive = ArchiveData::GetInstance();
    auto* button = GameUtility::FindDeepChild<eui::Button>(*hud, "Button_Grenade");
    archive.SetGrenadeNum(0);
    button->Click();
    EXPECT_FALSE(input->grenadeHold);
    archive.SetGrenadeNum(3);
    // Slot 9 holds the grenade; slot 8, used below, is another weapon, so the same click is
    // allowed.
    player->weapons->currentWeapon = 9;  // the grenade is in hand
    button->Click();
    EXPECT_FALSE(input->grenadeHold);
    player->weapons->currentWeapon = 8;
    button->Click();
    EXPECT_TRUE(input->grenadeHold);
    EXPECT_TRUE(player->input.grenadeHold);
}

TEST_F(SimpleHUDTest, AutoShootToggleAndScopeLayout) {
    ArchiveData& archive = ArchiveData::GetInstance();
    auto* controls = ChangeControlMotion::Instance;
    // The setting is read from the save data, so the checks are written against its old value. If
    // it was on, the click turns it off: alpha 0.7 and no mark. If it was off, alpha is 1.0 and
    // the mark shows.
    const bool was = archive.GetAutoShootIsOn();
    GameUtility::FindDeepChild<eui::Button>(*hud, "Button_AutoShoot")->Click();
    EXPECT_EQ(archive.GetAutoShootIsOn(), !was);
    EXPECT_FLOAT_EQ(controls->autoShootBtn->alpha(), was ? 0.7f : 1.0f);
    EXPECT_EQ(controls->autoChoiceMark->activeSelf(), !was);

    // Taken before the scope layout widens the look pad, to check that leaving the scope puts the
    // pad back.
    const auto padArea = controls->rotatePad->area();
    controls->ChangeAllScreenRotate(true);
    EXPECT_EQ(controls->rotatePad->area().width, 1280.0f);
    EXPECT_FALSE(controls->moveControl->gameObject().activeSelf());
    EXPECT_TRUE(controls->sniperAimPic->activeSelf());
    EXPECT_FALSE(player->weapons->current()->aimAssist);
    controls->ChangeAllScreenRotate(false);
    EXPECT_EQ(controls->rotatePad->area().x, padArea.x);
    EXPECT_TRUE(controls->moveControl->gameObject().activeSelf());
    EXPECT_FALSE(controls->sniperAimPic->activeSelf());
    EXPECT_TRUE(player->weapons->current()->aimAssist);
}

// current() follows the currentWeapon index, so the layout call acts on whichever weapon is in
// hand at that moment. The scoped weapon is kept by pointer because the index moves away from it
// while its aim assist is still off.
TEST_F(SimpleHUDTest, OutOfTheScopeAimAssistIsBackOnForWhicheverWeaponIsInHand) {
    auto* controls = ChangeControlMotion::Instance;
    platform::fpskit::WeaponList& list = *player->weapons;
    // Zoomed with a scoped weapon: the kit asks for the scope layout, aim assist goes off.
    platform::fpskit::Weapon* scoped = list.current();
    controls->ChangeAllScreenRotate(true);
    EXPECT_FALSE(scoped->aimAssist);
    // Another weapon taken while zoomed: the layout ends with that one in hand.
    list.currentWeapon = 1;
    controls->ChangeAllScreenRotate(false);
    EXPECT_TRUE(list.current()->aimAssist);
    // The scoped weapon in hand again, not zoomed: the next frame's call turns its assist on.
    list.currentWeapon = 8;
    // The second call in a row with false. It still has to do its work, since skipping an
    // unchanged argument would leave the scoped weapon without aim assist.
    controls->ChangeAllScreenRotate(false);
    EXPECT_TRUE(scoped->aimAssist);
}

}  // namespace

namespace {

// The icon's x is 0 when shown and its own width when slid out. Being idle is not enough: through
// the first five seconds it stays put because the callback reports no other game.
TEST_F(SimpleHUDTest, CornerPromotionIconSlidesOutWhenIdleAndBackOnATouch) {
    auto* rect = hudScript->_moreGameIcon->GetComponent<eui::RectTransform>();
    ASSERT_NE(rect, nullptr);
    hudScript->showCornerMark = true;
    bool otherGame = false;
    // Reads the local flag by reference, so the answer can be changed later without setting the
    // callback again.
    hudScript->hasOtherGameToPromote = [&otherGame] { return otherGame; };
    FrameLoop::RunFor(5.0);
    EXPECT_EQ(rect->anchoredPosition().x, 0.0f) << "nothing to promote";
    otherGame = true;
    FrameLoop::RunFor(1.0);
    EXPECT_EQ(rect->anchoredPosition().x, rect->sizeDelta().x) << "out after the wait";
    // The touch is held while the icon slides back, and the position is read before another frame
    // runs after the release.
    platform::engine::Input::BeginTouch(95, {10, 10});
    FrameLoop::RunFor(1.3);
    platform::engine::Input::EndTouch(95);
    EXPECT_EQ(rect->anchoredPosition().x, 0.0f);
    FrameLoop::Step();
    EXPECT_FALSE(hudScript->_isPromotionIconPlayedForward);
}

}  // namespace

}  // namespace simple_hud_test
