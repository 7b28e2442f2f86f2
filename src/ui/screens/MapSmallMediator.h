#pragma once

#include <string>

#include "ui/framework/FGUIMediator.h"
#include "ui/screens/BackKey.h"

namespace Common {
class UI_TOP;
}
namespace Mapsmall {
class UI_Mapsmall;
class UI_nav_level;
}  // namespace Mapsmall
namespace platform::uikit {
class Element;
struct EventContext;
}  // namespace platform::uikit

// The level screen: the chosen map's 40 levels on four pages of ten, tabs to switch between the
// open maps, and the battle button that loads the map's battle scene behind the loading view.
// Levels up to the map's reached level can be chosen; the selection goes to GameConst.
class MapSmallMediator : public FGUIMediator {
public:
    static constexpr int kLevelsPerPage = 10;
    static constexpr const char* kEffectAddress = "Assets/Art/prefab/effect/huoxing2_shouye.prefab";

    Mapsmall::UI_Mapsmall& view();
    Common::UI_TOP& topView();

    void OnInit() override;
    void OnShow() override;
    Animations GetShowAnimation() override;
    void Update() override;

    void OnClickSelectMap(platform::uikit::EventContext& context);
    void OnSelectLevel(platform::uikit::EventContext& context);
    void OnClickBattle();
    void OnClickBack();

    // Preselects the map's reached level and draws the pages, scrolled to its page.
    void SetMapLevel();
    // Draws page `index` (levels index * 10 + 1 to index * 10 + 10).
    void RenderPage(int index, platform::uikit::Element& page);

    // The reached level of the map on screen.
    int mapIndex = 1;
    int currentSelectLevel = 1;
    // Set by the settlement when its try-out video has paid (while this screen exists).
    bool isHasReward = false;
    Mapsmall::UI_Mapsmall* _view = nullptr;

private:
    Mapsmall::UI_nav_level& Tab(int mapIndex);
    int PageCount() const;
    void Redraw();

    BackKey backKey_;
};
