/*
 * Lets the player pick a map or unlock one by rewarded video, with the map's name as the key that
 * ties buttons, save data and lock state together. OnShow binds the clicks, then RefreshLocks
 * writes each map's state into its button's controller page, which OnClickMapId later reads back
 * as the lock test. A pick is stored in ArchiveData and GameConst before the level screen is
 * called up, since that screen takes its map from GameConst. An earned video is recorded in
 * ArchiveData and the locks are drawn again.
 */
#include "ui/screens/MapBigMediator.h"

#include <stdexcept>

#include "ads/AdNetworksManager.h"
#include "ads/Analytics.h"
#include "online/BackendManager.h"
#include "save/ArchiveData.h"
#include "save/GameConst.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"
#include "ui/generated/Common/UI_AdIcon.h"
#include "ui/generated/Common/UI_Btn_Back.h"
#include "ui/generated/Common/UI_TOP.h"
#include "ui/generated/Mapbig/UI_Ad_Map.h"
#include "ui/generated/Mapbig/UI_Btn_Map1.h"
#include "ui/generated/Mapbig/UI_Btn_Map2.h"
#include "ui/generated/Mapbig/UI_Btn_Map3.h"
#include "ui/generated/Mapbig/UI_Btn_Map4.h"
#include "ui/generated/Mapbig/UI_Btn_Map5.h"
#include "ui/generated/Mapbig/UI_Map2.h"
#include "ui/generated/Mapbig/UI_Map3.h"
#include "ui/generated/Mapbig/UI_Map4.h"
#include "ui/generated/Mapbig/UI_Mapbig.h"
#include "ui/generated/Mapbig/UI_Mapmiddle.h"
#include "ui/screens/AdsPromotionMeditor.h"

#include "platform/uikit/Controller.h"
#include "platform/uikit/List.h"
#include "platform/uikit/Text.h"

using platform::uikit::EventListener;

namespace {

// Applies to the map buttons here; the level buttons of the level screen use page 2 for locked.
constexpr int kLockedPage = 1;

}  // namespace

std::string MapBigMediator::MapName(int mapIndex) {
    return kMapNamePrefix + std::to_string(mapIndex);
}

// Whole names are compared, so "ChooseMapBtn3" gives 3, while "ChooseMapBtn12" gives 0.
int MapBigMediator::MapIndexOf(const std::string& mapName) {
    for (int index = 1; index <= kMapCount; ++index) {
        if (mapName == MapName(index)) {
            return index;
        }
    }
    return 0;
}

Mapbig::UI_Mapbig& MapBigMediator::view() {
    if (_view == nullptr) {
        _view = dynamic_cast<Mapbig::UI_Mapbig*>(__view);
        if (_view == nullptr) {
            throw std::logic_error("the map screen's root is not the Mapbig component");
        }
    }
    return *_view;
}

Common::UI_TOP& MapBigMediator::topView() {
    auto* top = dynamic_cast<Common::UI_TOP*>(view().m_Top);
    if (top == nullptr) {
        throw std::logic_error("the map screen's top bar is not the common TOP component");
    }
    return *top;
}

Mapbig::UI_Mapmiddle& MapBigMediator::maps() {
    auto* middle = dynamic_cast<Mapbig::UI_Mapmiddle*>(view().m_Mapmiddle->GetChildAt(0));
    if (middle == nullptr) {
        throw std::logic_error("the map list does not start with the maps component");
    }
    return *middle;
}

// Map 1's button sits directly in the maps component, the others inside their own map component.
// An index outside 1 to 4 throws, so a name from outside must pass MapIndexOf first.
platform::uikit::Button& MapBigMediator::MapButton(int mapIndex) {
    Mapbig::UI_Mapmiddle& m = maps();
    switch (mapIndex) {
        case 1:
            return *m.m_Btn_Map1;
        case 2:
            return *m.m_Map2->m_Btn_Map2;
        case 3:
            return *m.m_Map3->m_Btn_Map3;
        case 4:
            return *m.m_Map4->m_Btn_Map4;
        default:
            throw std::out_of_range("no map button " + std::to_string(mapIndex));
    }
}

platform::uikit::Controller& MapBigMediator::MapPage(int mapIndex) {
    Mapbig::UI_Mapmiddle& m = maps();
    switch (mapIndex) {
        case 1:
            return *m.m_Btn_Map1->m_c1;
        case 2:
            return *m.m_Map2->m_Btn_Map2->m_c1;
        case 3:
            return *m.m_Map3->m_Btn_Map3->m_c1;
        case 4:
            return *m.m_Map4->m_Btn_Map4->m_c1;
        default:
            throw std::out_of_range("no map button " + std::to_string(mapIndex));
    }
}

// Map 1 has no unlock button and gives null, as does an unknown index; a caller that starts at map
// 1 must test the result.
platform::uikit::Button* MapBigMediator::UnlockButton(int mapIndex) {
    Mapbig::UI_Mapmiddle& m = maps();
    switch (mapIndex) {
        case 2:
            return m.m_Map2->m_Ad_Map;
        case 3:
            return m.m_Map3->m_Ad_Map;
        case 4:
            return m.m_Map4->m_Ad_Map;
        default:
            return nullptr;
    }
}

FGUIMediator::Animations MapBigMediator::GetShowAnimation() {
    return {view().m_t0};
}

void MapBigMediator::OnInit() {
    AdsPromotionMeditor::AttachTo(topView().m_Btn_Adicon);
}

void MapBigMediator::OnShow() {
    backKey_.Arm();
    for (int index = 1; index <= kMapCount; ++index) {
        const std::string name = MapName(index);
        // The name is captured by value because the local string ends with each turn of the loop,
        // long before a tap.
        MapButton(index).onClick().Set(
            EventListener::Callback0([this, name] { OnClickMapId(name); }));
        if (platform::uikit::Button* unlock = UnlockButton(index)) {
            unlock->onClick().Set(
                EventListener::Callback0([this, name] { OnClickADUnlockMap(name); }));
        }
    }
    topView().m_Btn_Back->onClick().Set(
        EventListener::Callback0::Bind<&MapBigMediator::OnClickBack>(this));
    topView().m_Top_Text->SetText("MAP");
    RefreshLocks();
}

void MapBigMediator::RefreshLocks() {
    const GameConst& selection = GameConst::GetInstance();
    // Map 1 is open without asking the lock rule. The loop starts at 2, where UnlockButton does
    // not reach its null default, so its result is used untested.
    MapPage(1).SetSelectedIndex(0);
    for (int index = 2; index <= kMapCount; ++index) {
        const bool locked = selection.CheckIsLocked(index);
        MapPage(index).SetSelectedIndex(locked ? kLockedPage : 0);
        UnlockButton(index)->SetVisible(locked);
    }
}

void MapBigMediator::OnClickMapId(const std::string& mapName) {
    const int index = MapIndexOf(mapName);
    // The index test comes first because MapPage(0) would throw.
    if (index == 0 || MapPage(index).selectedIndex() == kLockedPage) {
        return;
    }
    HideSelf();
    ArchiveData::GetInstance().SetChooseMapName(mapName);
    GameConst::GetInstance().currentMapName = mapName;
    GUIManager::Call(UINames::MAPSMALL_UI, true);
}

void MapBigMediator::OnClickADUnlockMap(const std::string& mapName) {
    AdNetworksManager* ads = AdNetworksManager::instance;
    if (ads == nullptr) {
        return;
    }
    // The video ends later, when the screen may be gone, so the callback holds an ObjectRef and
    // its own copy of the name instead of a bare this and a reference.
    platform::engine::ObjectRef<MapBigMediator> self(this);
    ads->ShowRewardVedio([self, mapName](bool earned) {
        if (MapBigMediator* screen = self.get()) {
            screen->OnUnlockVideoEnded(mapName, earned);
        }
    });
}

void MapBigMediator::OnUnlockVideoEnded(const std::string& mapName, bool earned) {
    if (!earned) {
        return;
    }
    // The event, which has the map as its suffix, such as "_ChooseMapBtn3", is optional: without a
    // backend the unlock still goes ahead.
    if (BackendManager::instance != nullptr) {
        BackendManager::instance->TriggerCustomEvent(std::string(Analytics::unlockMapLevelPlane) +
                                                     "_" + mapName);
    }
    ArchiveData::GetInstance().SetADUnLockMap(mapName, 1);
    // Comes after the write so that the lock rule is asked about the new state.
    RefreshLocks();
}

void MapBigMediator::OnClickBack() {
    HideSelf();
    GUIManager::Call(UINames::HALL_UI, true);
}

void MapBigMediator::Update() {
    if (backKey_.Pressed()) {
        OnClickBack();
    }
}
