/*
 * Drives the screen with the four maps and checks which maps are open, what a tap on a map does
 * and how the player leaves. The tests put reached levels into ArchiveData before they open the
 * screen, because the expected button pages are read straight after opening. Results are read back
 * from the button controllers, from GUIManager's open screens and from the ArchiveData and
 * GameConst singletons, which also receive the name of the chosen map. The video test also drives
 * the ad service and waits for loads between taps.
 */
#include "ui/screens/MapBigMediator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LobbyScreenTest.h"
#include "online/BackendManager.h"
#include "save/ArchiveData.h"
#include "save/GameConst.h"
#include "ui/generated/Common/UI_AdIcon.h"
#include "ui/generated/Common/UI_Btn_Back.h"
#include "ui/generated/Common/UI_TOP.h"
#include "ui/generated/Mapbig/UI_Ad_Map.h"
#include "ui/generated/Mapbig/UI_Btn_Map1.h"
#include "ui/generated/Mapbig/UI_Btn_Map2.h"
#include "ui/generated/Mapbig/UI_Btn_Map3.h"
#include "ui/generated/Mapbig/UI_Btn_Map4.h"
#include "ui/generated/Mapbig/UI_Map2.h"
#include "ui/generated/Mapbig/UI_Map3.h"
#include "ui/generated/Mapbig/UI_Map4.h"
#include "ui/generated/Mapbig/UI_Mapmiddle.h"
#include "ui/screens/AdsPromotionMeditor.h"

#include "platform/engine/Trace.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/Text.h"

namespace map_big_mediator_test {

namespace {

using platform::engine::FrameLoop;

// Reached levels of maps 1 to 4.
void StoreLevels(std::vector<int> levels) {
    // Index 0 stands for map 1, hence the + 1 before the number is turned into the map's key. A
    // vector shorter than four leaves the stored levels of the later maps as they were.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        ArchiveData::GetInstance().SetMapLevel(MapBigMediator::MapName(static_cast<int>(i) + 1),
                                               levels[i]);
    }
}

class MapBigTest : public lobbytest::LobbyScreenTest {
protected:
    // Closing first makes a second call within one test open the screen anew. Without it, a loop
    // that stores new levels could still read the pages worked out for the previous ones.
    MapBigMediator& Maps() {
        CloseIfOpen(UINames::MAPBIG_UI);
        return Open<MapBigMediator>(UINames::MAPBIG_UI);
    }

    // The pages of map buttons 1 to 4 (0 open, 1 locked) and whether each unlock button shows.
    static std::vector<int> Pages(MapBigMediator& m) {
        // Map 1's button sits directly on the middle part, while maps 2 to 4 have a component of
        // their own that holds both the map button and its unlock button.
        Mapbig::UI_Mapmiddle& maps = m.maps();
        return {maps.m_Btn_Map1->m_c1->selectedIndex(),
                maps.m_Map2->m_Btn_Map2->m_c1->selectedIndex(),
                maps.m_Map3->m_Btn_Map3->m_c1->selectedIndex(),
                maps.m_Map4->m_Btn_Map4->m_c1->selectedIndex()};
    }
    // Map 1 has no entry here, so index 0 is map 2: entry i belongs to entry i + 1 of Pages.
    static std::vector<bool> UnlockButtons(MapBigMediator& m) {
        Mapbig::UI_Mapmiddle& maps = m.maps();
        return {maps.m_Map2->m_Ad_Map->visible(), maps.m_Map3->m_Ad_Map->visible(),
                maps.m_Map4->m_Ad_Map->visible()};
    }
};

TEST_F(MapBigTest, MapsOpenAtTwentyFortyAndSixtyLevelsReachedBeforeThem) {
    // A map opens once the reached levels of the maps before it add up to its threshold, and its
    // own level does not count. For map 3, 30 + 9 = 39 stays locked and 30 + 10 = 40 opens; for
    // map 4, 40 + 10 + 9 = 59 stays locked and 60 opens. In the last case map 2 has just 1 level
    // before it, map 3 has 41 and map 4 has 81.
    struct Case {
        std::vector<int> levels;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, {0, 1, 1, 1}},
        {{19, 1, 1, 1}, {0, 1, 1, 1}},
        {{20, 1, 1, 1}, {0, 0, 1, 1}},
        {{30, 9, 1, 1}, {0, 0, 1, 1}},
        {{30, 10, 1, 1}, {0, 0, 0, 1}},
        {{40, 10, 9, 1}, {0, 0, 0, 1}},
        {{40, 10, 10, 1}, {0, 0, 0, 0}},
        // Progress on later maps does not open earlier ones.
        {{1, 40, 40, 40}, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.levels));
        StoreLevels(c.levels);
        MapBigMediator& m = Maps();
        EXPECT_EQ(Pages(m), c.pages);
        // An unlock button is expected exactly where the map is on its locked page, so the list is
        // derived from pages 1 to 3 of the case.
        EXPECT_EQ(UnlockButtons(m),
                  (std::vector<bool>{c.pages[1] == 1, c.pages[2] == 1, c.pages[3] == 1}));
        EXPECT_EQ(m.topView().m_Top_Text->text(), "MAP");
        EXPECT_NE(m.topView().m_Btn_Adicon->gameObject()->GetComponent<AdsPromotionMeditor>(),
                  nullptr);
    }
}

TEST_F(MapBigTest, AnOpenMapLeadsToTheLevelScreenAndALockedOneIgnoresTheTap) {
    // Twenty levels on map 1 open map 2, while 20 + 1 = 21 is below the 40 for map 3, so one setup
    // offers both kinds of map. The locked map is tapped first because the open one closes this
    // screen.
    StoreLevels({20, 1, 1, 1});
    MapBigMediator& m = Maps();
    Tap(m.maps().m_Map3->m_Btn_Map3);
    EXPECT_TRUE(GUIManager::isOpen(UINames::MAPBIG_UI));
    EXPECT_FALSE(GUIManager::isOpen(UINames::MAPSMALL_UI));
    EXPECT_EQ(GameConst::GetInstance().currentMapName, "");

    Tap(m.maps().m_Map2->m_Btn_Map2);
    EXPECT_FALSE(GUIManager::isOpen(UINames::MAPBIG_UI));
    EXPECT_TRUE(GUIManager::isOpen(UINames::MAPSMALL_UI));
    // The choice is kept in two places, the running game's GameConst and the saved archive, and
    // both must name the same map.
    EXPECT_EQ(GameConst::GetInstance().currentMapName, "ChooseMapBtn2");
    EXPECT_EQ(ArchiveData::GetInstance().GetChooseMapName(), "ChooseMapBtn2");
}

TEST_F(MapBigTest, AnEarnedVideoUnlocksTheMapForGoodAndAnUnpaidOneChangesNothing) {
    platform::engine::GameObject::Create("TestBackend")->AddComponent<BackendManager>();
    AdNetworksManager& ads = Ads();
    Service().SetRewardedFill(true);
    // The rewarded video loads while frames run, so the test waits with a limit of 600. ASSERT
    // ends the test here if no video arrives, as the taps below depend on one.
    ASSERT_TRUE(FrameLoop::RunUntil([&ads] { return ads._rewardedVideoLoaded; }, 600));
    MapBigMediator& m = Maps();

    // The outcome has to be set before the tap because it applies to the next video shown. Closing
    // without the reward must leave map 3 on page 1 and its stored unlock at 0.
    Service().SetNextRewardedOutcome(platform::ads::RewardedOutcome::Close);
    Tap(m.maps().m_Map3->m_Ad_Map);
    FrameLoop::RunFor(2.0);
    EXPECT_EQ(Pages(m), (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(ArchiveData::GetInstance().GetADUnLockMap("ChooseMapBtn3"), 0);

    ASSERT_TRUE(FrameLoop::RunUntil([&ads] { return ads._rewardedVideoLoaded; }, 600));
    // Clearing the trace after the unpaid attempt lets the analytics list below be compared as a
    // whole: it must hold the single event of the earned unlock.
    platform::engine::Trace::Clear();
    Service().SetNextRewardedOutcome(platform::ads::RewardedOutcome::Earn);
    Tap(m.maps().m_Map3->m_Ad_Map);
    FrameLoop::RunFor(2.0);
    EXPECT_EQ(Pages(m), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(UnlockButtons(m), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(ArchiveData::GetInstance().GetADUnLockMap("ChooseMapBtn3"), 1);
    EXPECT_EQ(platform::engine::Trace::Details("analytics"),
              std::vector<std::string>{"Event_Unlock_MapLevelPlane_ChooseMapBtn3"});

    // Stays open whatever the progress; the other maps keep their rule.
    StoreLevels({1, 1, 1, 1});
    // Maps() reopens the screen, so the pages are worked out again from the new levels. Map 3 has
    // 1 + 1 = 2 levels before it, far below 40, and is open through its stored unlock; map 4 has 3
    // of its 60 and stays locked.
    EXPECT_EQ(Pages(Maps()), (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(MapBigTest, BackButtonAndBackKeyReturnToTheHall) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        // The hall is closed before each pass. Otherwise the second pass would find it open from
        // the first, and the check after the press would prove nothing.
        CloseIfOpen(UINames::HALL_UI);
        MapBigMediator& m = Maps();
        if (key) {
            PressBack();
        } else {
            Tap(m.topView().m_Btn_Back);
        }
        EXPECT_FALSE(GUIManager::isOpen(UINames::MAPBIG_UI));
        EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
        // Three frames give a press that was still pending the time to open the quit dialog before
        // the check.
        FrameLoop::Step(3);
        // The press that brought the hall back is not read again by the hall.
        EXPECT_FALSE(GUIManager::isOpen(UINames::QUITGAME_UI));
    }
}

}  // namespace

}  // namespace map_big_mediator_test
