#pragma once

#include <string>

#include "ui/framework/FGUIMediator.h"
#include "ui/screens/BackKey.h"

namespace Common {
class UI_TOP;
}
namespace Mapbig {
class UI_Mapbig;
class UI_Mapmiddle;
}  // namespace Mapbig
namespace platform::uikit {
class Button;
class Controller;
}  // namespace platform::uikit

// The map screen: four maps, locked until the maps before them are played far enough or a
// rewarded video unlocks them, and a coming-soon tile. An open map leads to the level screen.
class MapBigMediator : public FGUIMediator {
public:
    static constexpr const char* kMapNamePrefix = "ChooseMapBtn";
    static constexpr int kMapCount = 4;

    // "ChooseMapBtn" + index (1 to 4).
    static std::string MapName(int mapIndex);
    // The index at the end of a map name; 0 for anything that is not one of the four maps.
    static int MapIndexOf(const std::string& mapName);

    Mapbig::UI_Mapbig& view();
    Common::UI_TOP& topView();
    // The maps component, the first child of the map list.
    Mapbig::UI_Mapmiddle& maps();

    void OnInit() override;
    void OnShow() override;
    Animations GetShowAnimation() override;
    void Update() override;

    void OnClickMapId(const std::string& mapName);
    void OnClickADUnlockMap(const std::string& mapName);
    void OnClickBack();

    // Each map button's page (0 open, 1 locked) from the lock rule, and the video unlock button
    // beside a locked map.
    void RefreshLocks();

    Mapbig::UI_Mapbig* _view = nullptr;

private:
    platform::uikit::Button& MapButton(int mapIndex);
    platform::uikit::Controller& MapPage(int mapIndex);
    platform::uikit::Button* UnlockButton(int mapIndex);
    void OnUnlockVideoEnded(const std::string& mapName, bool earned);

    BackKey backKey_;
};
