/*
 * Runs the settlement screen over made-up battle results and checks what it shows, what it stores
 * and what it pays. A shared fixture writes the map, level, reward and counts first, then opens
 * the screen and lets its count-up finish, so each test body looks at a settled view. Level
 * progress is stored as soon as the screen opens, while the coins wait until the player leaves.
 * The same fixture sits on an offline or an online lobby base; the online one reads the results
 * back from the service's leaderboards.
 */
#include "battle/GameOverMediator.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "battle/GameController.h"
#include "battle/GameManager.h"
#include "config/DictManager.h"
#include "save/ArchiveData.h"
#include "save/GameConst.h"
#include "save/GamePlayData.h"
#include "save/WeaponItem.h"
#include "tests/screens/LobbyScreenTest.h"
#include "ui/generated/Settlement/UI_Btn_Tryout.h"
#include "ui/generated/Settlement/UI_Settlement.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Trace.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/Text.h"

namespace game_over_mediator_test {

using platform::engine::FrameLoop;
using platform::engine::GameObject;

namespace {

// The settlement over a finished battle's controller and manager (no battle scene: the
// controller is made and switched off before it sets anything up).
template <typename Base>
class SettlementTest : public Base {
protected:
    // Plays one finished battle into the settlement. The map, level and results must be in place
    // before the screen opens, because opening already raises the stored level and selects the
    // next one. It may be called again in the same test once the earlier settlement has been
    // closed.
    void Finish(const std::string& map, int level, bool success, int kills, int headshots) {
        GameConst::GetInstance().currentMapName = map;
        GameConst::GetInstance().currentMapLevel = level;
        // A second call in one test reuses the same controller and manager and only overwrites
        // their results.
        if (controller == nullptr) {
            GameObject* object = GameObject::Create("GameController");
            controller = object->AddComponent<GameController>();
            controller->SetEnabled(false);
            manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        }
        controller->successOrFail = success;
        controller->level = level;
        // The reward follows level and kills alone, win or lose: 4 kills at level 10 give 880, 3
        // kills at level 1 give 600.
        controller->reward = GameController::RewardFor(level, kills);
        manager->killEnemyNum = kills;
        manager->headShotNum = headshots;
        // Both pointers are refreshed on each call, since every opening may bring a new mediator
        // and view.
        settlement = &this->template Open<GameOverMediator>(UINames::GAMEOVER_UI);
        view = settlement->_view;
        // The coin figure counts up for 2 seconds, so 2.5 seconds leave the final text in place
        // for the checks.
        FrameLoop::RunFor(2.5);
    }
    void Leave(platform::uikit::Element* button) {
        this->Tap(button);
        FrameLoop::Step();
    }

    // The engine objects are not owned here. Loading another scene takes the controller away, so a
    // test that leaves the battle must not use this pointer afterwards.
    GameController* controller = nullptr;
    GameManager* manager = nullptr;
    GameOverMediator* settlement = nullptr;
    Settlement::UI_Settlement* view = nullptr;
    ArchiveData& archive = ArchiveData::GetInstance();
};

using OfflineSettlement = SettlementTest<lobbytest::LobbyScreenTest>;

// Three wins separate the selected level from the stored one. Replaying level 5 with 10 stored
// selects 6 but leaves 10 in the archive, while 12 over 12 moves both to 13. At 40 both stay at
// 40, the last level.
TEST_F(OfflineSettlement, WinningMovesOnOneLevelButNeverLowersTheStoredOneNorPassesForty) {
    struct Case {
        int stored, played, nextSelected, storedAfter;
    };
    const Case cases[] = {{12, 12, 13, 13}, {10, 5, 6, 10}, {40, 40, 40, 40}};
    for (const Case& c : cases) {
        // The stored level is set before the battle ends, because the settlement compares against
        // it on opening.
        archive.SetMapLevel("ChooseMapBtn3", c.stored);
        Finish("ChooseMapBtn3", c.played, true, 3, 1);
        EXPECT_EQ(view->m_Text1->text(), "CHAPTER 3-" + std::to_string(c.played));
        EXPECT_EQ(view->m_c1->selectedIndex(), 0);
        EXPECT_EQ(view->m_Btn_H->title(), DictManager::GetLanguage("m_nextLevel"));
        EXPECT_EQ(GameConst::GetInstance().currentMapLevel, c.nextSelected) << c.played;
        EXPECT_EQ(archive.GetMapLevel("ChooseMapBtn3"), c.storedAfter) << c.played;
        EXPECT_TRUE(GameConst::GetInstance().isGameEnd);
        // The screen has to close here so that the next case goes through a full opening again.
        this->CloseIfOpen(UINames::GAMEOVER_UI);
    }
}

TEST_F(OfflineSettlement, LosingKeepsTheLevelPaysTheKillsOnLeavingOnlyAndOnce) {
    archive.SetMapLevel("ChooseMapBtn2", 10);
    archive.SetPlayerMoney(100);
    // The baseline is read after the level and money are written, so the difference of 2 counts
    // only what the settlement itself saves.
    const int version = ArchiveData::GetInstance().GetLocalSavedVersion();
    Finish("ChooseMapBtn2", 10, false, 4, 0);
    EXPECT_EQ(view->m_c1->selectedIndex(), 1);
    EXPECT_EQ(view->m_Btn_H->title(), DictManager::GetLanguage("m_restartGame"));
    EXPECT_EQ(view->m_Number_Text->text(), "4");
    EXPECT_EQ(view->m_Number_Text1->text(), "0");
    // 4 kills at level 10 are worth 220 coins each, paid even though the battle was lost.
    EXPECT_EQ(view->m_Number_Text2->text(), "880") << "counted up in 2 s";
    EXPECT_EQ(archive.GetMapLevel("ChooseMapBtn2"), 10);
    EXPECT_EQ(GameConst::GetInstance().currentMapLevel, 10);
    EXPECT_EQ(archive.GetPlayerMoney(), 100) << "not paid before leaving";
    EXPECT_EQ(ArchiveData::GetInstance().GetLocalSavedVersion(), version + 2)
        << "the stored kill total and the upload each raised it";

    // Leaving pays the reward on top of the 100 already held: 100 + 880 = 980.
    Leave(view->m_Btn_Hall);
    EXPECT_EQ(archive.GetPlayerMoney(), 980);
    // Home loads "Main": the battle's controller goes with the scene and does not pay again.
    FrameLoop::Step(3);
    // The object is gone with its scene, so the pointer is dropped and the check goes through the
    // static instance instead.
    controller = nullptr;
    EXPECT_EQ(GameController::instance, nullptr);
    EXPECT_EQ(archive.GetPlayerMoney(), 980) << "the battle is paid once";
}

TEST_F(OfflineSettlement, TheEndEventNamesTheMapAndTheLevelStoredBeforeTheBattle) {
    this->Backend();
    archive.SetMapLevel("ChooseMapBtn2", 7);
    // Clearing the trace right before the battle ends makes the first analytics entry the
    // settlement's own.
    platform::engine::Trace::Clear();
    Finish("ChooseMapBtn2", 7, true, 1, 0);
    const auto events = platform::engine::Trace::Details("analytics");
    ASSERT_FALSE(events.empty());
    // The name carries 7 although the same opening raises the stored level to 8, so the event must
    // take its level before the progress is saved.
    EXPECT_EQ(events.front(), "Event_GameEnd_Play_Map_ChooseMapBtn2_7");
    EXPECT_EQ(archive.GetMapLevel("ChooseMapBtn2"), 8);
}

TEST_F(OfflineSettlement, CoinsCountUpFromTheFigureShownAndDoubleOnceByVideo) {
    this->Ads();
    FrameLoop::RunFor(1.0);
    Finish("ChooseMapBtn1", 5, true, 2, 0);  // 420 coins
    EXPECT_EQ(view->m_Number_Text2->text(), "420");
    EXPECT_TRUE(view->m_Btn_GoldDouble->visible());
    this->Tap(view->m_Btn_GoldDouble);
    // Three seconds cover both the video and the second count-up, which runs from 420 to 840.
    FrameLoop::RunFor(3.0);
    EXPECT_EQ(controller->reward, 840);
    EXPECT_EQ(view->m_Number_Text2->text(), "840");
    EXPECT_FALSE(view->m_Btn_GoldDouble->visible());
    const auto events = platform::engine::Trace::Details("analytics");
    EXPECT_NE(std::find(events.begin(), events.end(), "Event_WatchVideoAdsSuccess_Settlement"),
              events.end());
    // The button is hidden by now, so the handler is called directly. Without its once-only guard
    // the reward would double again to 1680.
    settlement->OnClickDouble();
    FrameLoop::RunFor(3.0);
    EXPECT_EQ(controller->reward, 840) << "once per showing";
    // With the purse emptied, the amount after leaving is exactly the doubled reward.
    archive.SetPlayerMoney(0);
    Leave(view->m_Btn_Hall);
    EXPECT_EQ(archive.GetPlayerMoney(), 840);
}

TEST_F(OfflineSettlement, ANoRewardVideoChangesNothingAndWithoutVideosTheOffersHide) {
    this->Ads();
    FrameLoop::RunFor(1.0);
    // The outcome is chosen before the tap, so the next video ends by being closed without a
    // reward. The 600 coins and the unused double offer must both survive it.
    this->Service().SetNextRewardedOutcome(platform::ads::RewardedOutcome::Close);
    Finish("ChooseMapBtn1", 1, true, 3, 0);
    this->Tap(view->m_Btn_GoldDouble);
    FrameLoop::RunFor(3.0);
    EXPECT_EQ(controller->reward, 600);
    EXPECT_FALSE(settlement->beClickDouble);
    // Videos run out while the settlement is already open, and both offers have to disappear
    // without the screen being reopened.
    this->Service().SetRewardedFill(false);
    FrameLoop::RunFor(3.0);
    EXPECT_FALSE(view->m_Btn_GoldDouble->visible());
    EXPECT_FALSE(view->m_Btn_Tryout->visible());
}

TEST_F(OfflineSettlement, ATrialWeaponGrantedStaysShownAsGrantedAtTheNextSettlement) {
    this->Ads();
    FrameLoop::RunFor(1.0);
    Finish("ChooseMapBtn1", 1, true, 3, 0);
    ASSERT_NE(settlement->_weaponItem, nullptr);
    // The name is copied out because the settlement is closed and opened again before it is
    // compared.
    const std::string offered = settlement->_weaponItem->displayName;
    EXPECT_TRUE(settlement->_weaponItem->isCanTryWeapon);
    EXPECT_EQ(view->m_Btn_Tryout->m_C1->selectedIndex(), 0);
    EXPECT_EQ(view->m_Btn_Tryout->m_title2->text(), offered);
    this->Tap(view->m_Btn_Tryout);
    FrameLoop::RunFor(3.0);
    // The grant is kept in the archive by weapon name, which is how a later settlement can still
    // recognise it.
    EXPECT_EQ(archive.GetPlayerTryWeaponName(), offered);
    EXPECT_EQ(view->m_Btn_Tryout->m_C1->selectedIndex(), 1);
    this->CloseIfOpen(UINames::GAMEOVER_UI);

    // A lost battle without kills shows that the granted state depends neither on winning nor on
    // the new result.
    Finish("ChooseMapBtn1", 2, false, 0, 0);
    EXPECT_EQ(settlement->_weaponItem->displayName, offered);
    EXPECT_EQ(view->m_Btn_Tryout->m_C1->selectedIndex(), 1);
}

// Online: a battle's kills and headshots reach the service's boards.
class OnlineSettlement : public SettlementTest<lobbytest::OnlineLobbyTest> {};

TEST_F(OnlineSettlement, KillsAndHeadshotsReachTheBoardsOncePerShowing) {
    Finish("ChooseMapBtn1", 3, true, 5, 2);
    this->Settle();
    // Logging in with the fixture's own device id yields a session ticket for reading the boards
    // directly, past the game's code.
    const auto own = service->LoginWithCustomId({kDevice, true}, "US").value();
    // Returns the top entry's value, or -1 when the request fails or the board is empty, so that a
    // missing upload cannot pass for a score of 0.
    auto board = [&](const char* statistic) {
        const auto result = service->GetLeaderboard(own.sessionTicket, {statistic, 0, 10, {}});
        EXPECT_TRUE(result.ok());
        return result.ok() && !result.value().leaderboard.empty()
                   ? result.value().leaderboard.front().statValue
                   : -1;
    };
    EXPECT_EQ(board(kKills), 5);
    EXPECT_EQ(board(kHeadShots), 2);
    // The settlement stays open for two more seconds; a repeated upload that added to the total
    // would show up as 10.
    FrameLoop::RunFor(2.0);
    this->Settle();
    EXPECT_EQ(board(kKills), 5) << "uploaded once per showing";
}

}  // namespace

}  // namespace game_over_mediator_test
