/*
 * Shows one map's levels as pages and keeps the player's choice in GameConst. The reached level
 * from ArchiveData fills both mapIndex, the limit for what is open, and currentSelectLevel, the
 * level marked as chosen; RenderPage turns those two into the look of each button. Tabs carry map
 * names and level buttons carry level numbers as their data, which the tap handlers read back from
 * the sender. A change of map or level must update the fields before drawing, because drawing
 * reads them and also writes the chosen level to GameConst.
 */
#include "ui/screens/MapSmallMediator.h"

#include <stdexcept>

#include "app/GameConfig.h"
#include "save/ArchiveData.h"
#include "save/GameConst.h"
#include "ui/framework/FGUILoadingView.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/LoadingView.h"
#include "ui/framework/UINames.h"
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

#include "platform/assets/AssetStore.h"
#include "platform/engine/Debug.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/EventContext.h"
#include "platform/uikit/Graph.h"
#include "platform/uikit/List.h"
#include "platform/uikit/Text.h"

using platform::uikit::EventListener;

namespace {

constexpr int kOpenPage = 0;
constexpr int kSelectedPage = 1;
constexpr int kLockedPage = 2;
// Arrows drawn as turns of the path rather than straight steps.
constexpr bool kTurnArrow[9] = {false, false, false, true, true, true, false, true, true};

// The page that holds `level`.
int PageOf(int level) {
    // Levels count from 1 and pages from 0, so the subtraction keeps level 10 on page 0 and puts
    // level 11 on page 1; level 40 lands on page 3.
    return (level - 1) / MapSmallMediator::kLevelsPerPage;
}

}  // namespace

Mapsmall::UI_Mapsmall& MapSmallMediator::view() {
    if (_view == nullptr) {
        _view = dynamic_cast<Mapsmall::UI_Mapsmall*>(__view);
        if (_view == nullptr) {
            throw std::logic_error("the level screen's root is not the Mapsmall component");
        }
    }
    return *_view;
}

Common::UI_TOP& MapSmallMediator::topView() {
    auto* top = dynamic_cast<Common::UI_TOP*>(view().m_Top);
    if (top == nullptr) {
        throw std::logic_error("the level screen's top bar is not the common TOP component");
    }
    return *top;
}

// Takes 1 to 4 and does not check it; the loops run to MapBigMediator::kMapCount, which must not
// exceed the tabs listed here.
Mapsmall::UI_nav_level& MapSmallMediator::Tab(int index) {
    Mapsmall::UI_Mapsmall& v = view();
    Mapsmall::UI_nav_level* tabs[] = {v.m_Nav_level1, v.m_Nav_level2, v.m_Nav_level3,
                                      v.m_Nav_level4};
    return *tabs[index - 1];
}

int MapSmallMediator::PageCount() const {
    // Whole division: 40 levels give 4 pages, and a remainder would get no page.
    return GameConfig::eachMapLevelCount / kLevelsPerPage;
}

FGUIMediator::Animations MapSmallMediator::GetShowAnimation() {
    return {view().m_t0};
}

void MapSmallMediator::OnInit() {
    AdsPromotionMeditor::AttachTo(topView().m_Btn_Adicon);
    AdsPromotionMeditor::AttachTo(view().m_Btn_Adicon1);
    auto effect = platform::assets::AssetStore::InstantiateAsync(kEffectAddress, &gameObject());
    platform::engine::ObjectRef<MapSmallMediator> self(this);
    // The effect is created asynchronously, so the screen may be gone or the load may have failed
    // when this runs; either case leaves the holder as it is.
    effect.OnCompleted([self](const platform::assets::AsyncOperationHandle& handle) {
        MapSmallMediator* screen = self.get();
        if (screen != nullptr && handle.Instance() != nullptr) {
            screen->view().m_effect->SetNativeObject(handle.Instance());
        }
    });
}

void MapSmallMediator::OnShow() {
    backKey_.Arm();
    topView().m_Btn_Back->onClick().Set(
        EventListener::Callback0::Bind<&MapSmallMediator::OnClickBack>(this));
    view().m_Battle->onClick().Set(
        EventListener::Callback0::Bind<&MapSmallMediator::OnClickBattle>(this));
    topView().m_Top_Text->SetText("MAP");

    const GameConst& selection = GameConst::GetInstance();
    for (int index = 1; index <= MapBigMediator::kMapCount; ++index) {
        Mapsmall::UI_nav_level& tab = Tab(index);
        const bool locked = selection.CheckIsLocked(index);
        // A locked map's tab gets no listener, so tapping it changes nothing.
        tab.onChanged().Clear();
        // Locks can change between two shows. Clearing first drops the listener of the last show,
        // so an open tab ends up with exactly one.
        if (!locked) {
            tab.onChanged().Add(
                EventListener::Callback::Bind<&MapSmallMediator::OnClickSelectMap>(this));
        }
        tab.SetData(MapBigMediator::MapName(index));
        tab.m_c1->SetSelectedIndex(locked ? 1 : 0);
    }
    SetMapLevel();
}

void MapSmallMediator::SetMapLevel() {
    const std::string& mapName = GameConst::GetInstance().currentMapName;
    mapIndex = currentSelectLevel = ArchiveData::GetInstance().GetMapLevel(mapName);

    platform::uikit::List& pages = *view().m_Mapsmall_middle;
    pages.RemoveChildrenToPool();
    // The renderer has to be in place before the item count is set, since setting the count draws
    // the pages, and scrolling needs the pages to exist.
    pages.SetItemRenderer(
        platform::uikit::List::ItemRenderer::Bind<&MapSmallMediator::RenderPage>(this));
    pages.SetNumItems(PageCount());
    pages.ScrollToView(PageOf(currentSelectLevel), false, true);

    for (int index = 1; index <= MapBigMediator::kMapCount; ++index) {
        Tab(index).SetSelected(mapName == MapBigMediator::MapName(index));
    }
}

// Setting the same count again makes the list run RenderPage for its pages, which picks up the
// changed fields without a scroll.
void MapSmallMediator::Redraw() {
    view().m_Mapsmall_middle->SetNumItems(PageCount());
}

void MapSmallMediator::RenderPage(int index, platform::uikit::Element& item) {
    auto* page = dynamic_cast<Mapsmall::UI_Mapmiddle*>(&item);
    if (page == nullptr) {
        throw std::logic_error("a level page is not the Mapmiddle component");
    }
    GameConst& selection = GameConst::GetInstance();
    // "ChooseMapBtn3" gives "3".
    std::string mapNumber = selection.currentMapName;
    // A search limited to position 0 finds the prefix only at the start; a name without it is used
    // whole in the titles.
    if (mapNumber.rfind(MapBigMediator::kMapNamePrefix, 0) == 0) {
        mapNumber.erase(0, std::string_view(MapBigMediator::kMapNamePrefix).size());
    }
    for (int i = 0; i < kLevelsPerPage; ++i) {
        // With index 2 and i 4 this is level 25, shown on child "Map_level5" with the title "3-25"
        // on map 3.
        const int level = index * kLevelsPerPage + 1 + i;
        auto* button = dynamic_cast<Mapsmall::UI_Btn_level*>(
            page->GetChild("Map_level" + std::to_string(i + 1)));
        if (button == nullptr) {
            throw std::logic_error("a level page has no level button " + std::to_string(i + 1));
        }
        button->SetTitle(mapNumber + "-" + std::to_string(level));
        if (level > mapIndex) {
            button->m_c1->SetSelectedIndex(kLockedPage);
        } else if (level == currentSelectLevel) {
            button->m_c1->SetSelectedIndex(kSelectedPage);
            // Neither SetMapLevel nor a tab switch sets the level in GameConst itself; it gets
            // there when the chosen level's button is drawn here.
            selection.currentMapLevel = currentSelectLevel;
        } else {
            button->m_c1->SetSelectedIndex(kOpenPage);
        }
        button->SetData(level);
        button->onClick().Set(
            EventListener::Callback::Bind<&MapSmallMediator::OnSelectLevel>(this));

        // Ten buttons have nine arrows between them, which also keeps i inside kTurnArrow. An
        // arrow leads on from its level, so with 12 reached the one after 11 is lit and the one
        // after 12 is not.
        if (i < kLevelsPerPage - 1) {
            auto* arrow =
                dynamic_cast<Mapsmall::UI_Arrow*>(page->GetChild("Arow_0" + std::to_string(i + 1)));
            if (arrow == nullptr) {
                throw std::logic_error("a level page has no arrow " + std::to_string(i + 1));
            }
            // The path beyond the reached level is drawn unlit.
            arrow->m_c1->SetSelectedIndex(level >= mapIndex ? 1 : 0);
            // Only switched on, never off: arrow i has the same shape on each page, so a reused
            // page is already right.
            if (kTurnArrow[i]) {
                arrow->m_c2->SetSelectedIndex(1);
            }
        }
    }
}

void MapSmallMediator::OnSelectLevel(platform::uikit::EventContext& context) {
    const int* level = context.sender != nullptr ? context.sender->DataAs<int>() : nullptr;
    if (level == nullptr) {
        return;
    }
    GameConst& selection = GameConst::GetInstance();
    // A locked level ignores the tap.
    if (ArchiveData::GetInstance().GetMapLevel(selection.currentMapName) < *level) {
        return;
    }
    currentSelectLevel = *level;
    selection.currentMapLevel = *level;
    Redraw();
}

void MapSmallMediator::OnClickSelectMap(platform::uikit::EventContext& context) {
    auto* tab = dynamic_cast<platform::uikit::Button*>(context.sender);
    // A tab that reports a change because it lost the selection is skipped, leaving the newly
    // selected one to switch the map.
    if (tab == nullptr || !tab->selected()) {
        return;
    }
    const std::string* mapName = tab->DataAs<std::string>();
    if (mapName == nullptr) {
        return;
    }
    // The name is stored before the redraw because RenderPage builds the titles from GameConst.
    ArchiveData::GetInstance().SetChooseMapName(*mapName);
    GameConst::GetInstance().currentMapName = *mapName;
    mapIndex = currentSelectLevel = ArchiveData::GetInstance().GetMapLevel(*mapName);
    Redraw();
    view().m_Mapsmall_middle->ScrollToView(PageOf(currentSelectLevel), false, true);
}

void MapSmallMediator::OnClickBattle() {
    HideSelf();
    LoadingView::Show(1);
    auto* loading = dynamic_cast<FGUILoadingView*>(LoadingView::impl());
    if (loading == nullptr) {
        platform::engine::Debug::LogError(
            "the battle cannot start: the loading view is not set up");
        return;
    }
    loading->StartLoadScene();
}

void MapSmallMediator::OnClickBack() {
    HideSelf();
    GUIManager::Call(UINames::MAPBIG_UI, true);
}

void MapSmallMediator::Update() {
    if (backKey_.Pressed()) {
        OnClickBack();
    }
}
