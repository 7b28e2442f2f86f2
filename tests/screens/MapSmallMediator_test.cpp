/*
 * Checks the level screen of one map: which levels are open, selected or locked, how taps and tabs
 * move the selection, and how the battle scene is started. A helper stores the map's name and
 * reached level before it opens the screen, and the tests then find buttons by page and by name on
 * that page. The selection is followed both in the mediator and in GameConst, which carries map
 * and level on into the battle. The last tests leave the screen, through the loading view or back
 * to the map screen.
 */
#include "ui/screens/MapSmallMediator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LobbyScreenTest.h"
#include "save/ArchiveData.h"
#include "save/GameConst.h"
#include "ui/framework/FGUILoadingView.h"
#include "ui/framework/LoadingView.h"
#include "ui/generated/Common/UI_AdIcon.h"
#include "ui/generated/Common/UI_Btn_Back.h"
#include "ui/generated/Common/UI_TOP.h"
#include "ui/generated/Mapsmall/UI_Arrow.h"
#include "ui/generated/Mapsmall/UI_Btn_level.h"
#include "ui/generated/Mapsmall/UI_Mapmiddle.h"
#include "ui/generated/Mapsmall/UI_Mapsmall.h"
#include "ui/generated/Mapsmall/UI_nav_level.h"
#include "ui/screens/AdsPromotionMeditor.h"
#include "ui/screens/MapBigMediator.h"

#include "platform/engine/SceneManager.h"
#include "platform/engine/Trace.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/List.h"

namespace map_small_mediator_test {

namespace {

using platform::engine::FrameLoop;

class MapSmallTest : public lobbytest::LobbyScreenTest {
protected:
    // The reached level and the map name must be in place before Open, since the screen's first
    // selection is derived from them. The level is stored for the named map alone; the other maps
    // keep theirs, which matters for the tabs.
    MapSmallMediator& Levels(const std::string& mapName, int reached) {
        ArchiveData::GetInstance().SetMapLevel(mapName, reached);
        GameConst::GetInstance().currentMapName = mapName;
        CloseIfOpen(UINames::MAPSMALL_UI);
        return Open<MapSmallMediator>(UINames::MAPSMALL_UI);
    }

    // Pages count from 0 and hold ten levels each. A child of another type raises an error that
    // names the page, instead of a null pointer being followed later.
    static Mapsmall::UI_Mapmiddle& Page(MapSmallMediator& m, int page) {
        auto* p =
            dynamic_cast<Mapsmall::UI_Mapmiddle*>(m.view().m_Mapsmall_middle->GetChildAt(page));
        if (p == nullptr) {
            throw std::logic_error("no level page " + std::to_string(page));
        }
        return *p;
    }
    // Levels count from 1 across the pages, while button names start again at 1 on each page.
    // Level 25 gives page (25 - 1) / 10 = 2 and button 24 % 10 + 1 = 5, so Map_level5; level 10 is
    // still on page 0, as Map_level10.
    static Mapsmall::UI_Btn_level& Level(MapSmallMediator& m, int level) {
        return *Page(m, (level - 1) / 10)
                    .GetChildAs<Mapsmall::UI_Btn_level>("Map_level" +
                                                        std::to_string((level - 1) % 10 + 1));
    }
    // Pages of the level buttons from `first` to `last`: 0 open, 1 selected, 2 locked.
    static std::vector<int> LevelPages(MapSmallMediator& m, int first, int last) {
        std::vector<int> pages;
        for (int level = first; level <= last; ++level) {
            pages.push_back(Level(m, level).m_c1->selectedIndex());
        }
        return pages;
    }
    static int FirstPageInView(MapSmallMediator& m) {
        return m.view().m_Mapsmall_middle->GetFirstChildInView();
    }
};

TEST_F(MapSmallTest, ANewPlayerSeesLevelOneSelectedAndTheRestLocked) {
    MapSmallMediator& m = Levels("ChooseMapBtn1", 1);
    // Four pages of ten buttons make the 40 levels of a map.
    EXPECT_EQ(m.view().m_Mapsmall_middle->numItems(), 4);
    EXPECT_EQ(FirstPageInView(m), 0);
    EXPECT_EQ(LevelPages(m, 1, 10), (std::vector<int>{1, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(Level(m, 1).title(), "1-1");
    EXPECT_EQ(GameConst::GetInstance().currentMapLevel, 1);
    EXPECT_TRUE(m.view().m_Nav_level1->selected());
    EXPECT_FALSE(m.view().m_Nav_level2->selected());
    // Map 2 is locked for a new player: its tab shows the locked page.
    EXPECT_EQ(m.view().m_Nav_level1->m_c1->selectedIndex(), 0);
    EXPECT_EQ(m.view().m_Nav_level2->m_c1->selectedIndex(), 1);
    // Both promotion icons run the promotion behaviour.
    for (platform::uikit::Component* icon :
         {static_cast<platform::uikit::Component*>(m.topView().m_Btn_Adicon),
          m.view().m_Btn_Adicon1}) {
        EXPECT_NE(icon->gameObject()->GetComponent<AdsPromotionMeditor>(), nullptr);
    }
}

TEST_F(MapSmallTest, AReachedLevelOfTwentyFiveOpensPageTwoWithItSelected) {
    MapSmallMediator& m = Levels("ChooseMapBtn1", 25);
    // Level 25 lies on page (25 - 1) / 10 = 2, which holds levels 21 to 30. It is the fifth button
    // there, hence four open entries, one selected and five locked.
    EXPECT_EQ(FirstPageInView(m), 2);
    EXPECT_EQ(LevelPages(m, 21, 30), (std::vector<int>{0, 0, 0, 0, 1, 2, 2, 2, 2, 2}));
    EXPECT_EQ(LevelPages(m, 1, 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(GameConst::GetInstance().currentMapLevel, 25);
    EXPECT_EQ(m.mapIndex, 25);
    // Arrows past the reached level are drawn unlit; the turns keep their second page.
    Mapsmall::UI_Mapmiddle& page = Page(m, 2);
    // Two controllers are read from each arrow: the first follows progress, the second is part of
    // the page's layout.
    std::vector<int> lit;
    std::vector<int> turns;
    // Ten buttons have nine gaps, so the arrows run from 1 to 9. Arrow i follows button i: with
    // level 25 as the fifth button, arrows 1 to 4 are on page 0 and arrows 5 to 9 on page 1.
    for (int i = 1; i <= 9; ++i) {
        auto* arrow = page.GetChildAs<Mapsmall::UI_Arrow>("Arow_0" + std::to_string(i));
        lit.push_back(arrow->m_c1->selectedIndex());
        turns.push_back(arrow->m_c2->selectedIndex());
    }
    EXPECT_EQ(lit, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(turns, (std::vector<int>{0, 0, 0, 1, 1, 1, 0, 1, 1}));
}

TEST_F(MapSmallTest, ChoosingALevelMovesTheSelectionAndLockedLevelsIgnoreTheTap) {
    MapSmallMediator& m = Levels("ChooseMapBtn3", 12);
    // A title is the map's number and the level counted over the whole map, so the last button of
    // the last page reads 3-40 and not 3-10.
    EXPECT_EQ(Level(m, 40).title(), "3-40");
    EXPECT_EQ(Level(m, 7).title(), "3-7");

    // Level 13 is the first one past the reached 12, the nearest tap that must be refused. Both
    // copies of the selection have to stay at 12.
    Tap(&Level(m, 13));
    EXPECT_EQ(m.currentSelectLevel, 12);
    EXPECT_EQ(GameConst::GetInstance().currentMapLevel, 12);

    Tap(&Level(m, 7));
    EXPECT_EQ(m.currentSelectLevel, 7);
    EXPECT_EQ(GameConst::GetInstance().currentMapLevel, 7);
    // Level 12 falls back from selected to open when 7 is chosen, and 13 stays locked: choosing an
    // earlier level does not lower the reached one.
    EXPECT_EQ(LevelPages(m, 6, 13), (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 2}));
}

TEST_F(MapSmallTest, SwitchingTabsSelectsThatMapsReachedLevelAndLockedTabsDoNothing) {
    // Map 2 is open (20 reached on map 1), map 3 is not (20 + 1 levels below 40).
    ArchiveData::GetInstance().SetMapLevel("ChooseMapBtn2", 1);
    MapSmallMediator& m = Levels("ChooseMapBtn1", 20);
    EXPECT_EQ(m.view().m_Nav_level3->m_c1->selectedIndex(), 1);

    // The locked tab is tried first, while the screen still shows map 1, so an unchanged name and
    // level mean that the selection was refused.
    platform::uikit::UIDriver::Select(*m.view().m_Nav_level3, true);
    EXPECT_EQ(GameConst::GetInstance().currentMapName, "ChooseMapBtn1");
    EXPECT_EQ(m.currentSelectLevel, 20);

    // The level is changed while the screen is open. Seeing 15 afterwards shows that the tab
    // switch reads the archive at that moment and not a value taken at opening, when it was 1.
    ArchiveData::GetInstance().SetMapLevel("ChooseMapBtn2", 15);
    platform::uikit::UIDriver::Select(*m.view().m_Nav_level2, true);
    EXPECT_EQ(GameConst::GetInstance().currentMapName, "ChooseMapBtn2");
    EXPECT_EQ(ArchiveData::GetInstance().GetChooseMapName(), "ChooseMapBtn2");
    EXPECT_EQ(m.currentSelectLevel, 15);
    EXPECT_EQ(GameConst::GetInstance().currentMapLevel, 15);
    // The list follows the new map's level too: (15 - 1) / 10 = 1, the second page.
    EXPECT_EQ(FirstPageInView(m), 1);
    EXPECT_EQ(Level(m, 15).title(), "2-15");
    EXPECT_EQ(Level(m, 15).m_c1->selectedIndex(), 1);
}

TEST_F(MapSmallTest, TheBattleButtonLoadsTheMapsSceneBehindTheLoadingViewWithItsBanner) {
    MapSmallMediator& m = Levels("ChooseMapBtn2", 3);
    // Level 2 is chosen although 3 is reached, so the checks further down can tell the chosen
    // level from the reached one.
    Tap(&Level(m, 2));
    Tap(m.view().m_Battle);
    EXPECT_FALSE(GUIManager::isOpen(UINames::MAPSMALL_UI));
    // impl() is cast to the concrete view because the layer check and the inner view are needed.
    // The ASSERT comes before the first use of the pointer.
    auto* loading = dynamic_cast<FGUILoadingView*>(LoadingView::impl());
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->IsOnLayer());
    EXPECT_EQ(loading->__view->GetController("c1")->selectedIndex(), 1);
    EXPECT_EQ(GameConst::GetInstance().currentMapLevel, 2);

    // The bar takes at least five seconds; then map 2's battle scene is up and the view gone.
    FrameLoop::RunFor(4.5);
    EXPECT_TRUE(loading->IsOnLayer());
    // 4.5 seconds are still short of the five; with these two the total is 6.5, which leaves room
    // for the scene to come up and the view to go.
    FrameLoop::RunFor(2.0);
    EXPECT_EQ(platform::engine::SceneManager::GetActiveScene().name(), "NewScene_45");
    EXPECT_FALSE(loading->IsOnLayer());
    EXPECT_EQ(GameConst::GetInstance().currentMapLevel, 2);
}

TEST_F(MapSmallTest, BackButtonAndBackKeyReturnToTheMapScreen) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        // With the map screen closed beforehand, finding it open afterwards is the work of this
        // pass's press and not left over from the previous one.
        CloseIfOpen(UINames::MAPBIG_UI);
        MapSmallMediator& m = Levels("ChooseMapBtn1", 1);
        if (key) {
            PressBack();
        } else {
            Tap(m.topView().m_Btn_Back);
        }
        EXPECT_FALSE(GUIManager::isOpen(UINames::MAPSMALL_UI));
        EXPECT_TRUE(GUIManager::isOpen(UINames::MAPBIG_UI));
        // The map screen also closes on back. If it read the same press again, it would be gone
        // within these frames.
        FrameLoop::Step(3);
        EXPECT_TRUE(GUIManager::isOpen(UINames::MAPBIG_UI));
    }
}

}  // namespace

}  // namespace map_small_mediator_test
