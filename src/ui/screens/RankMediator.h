#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "online/BackendPlayerInfo.h"
#include "online/LeaderBoardType.h"
#include "ui/framework/FGUIMediator.h"
#include "ui/screens/BackKey.h"

namespace Ranking {
class UI_Ranking;
class UI_Ranking_Middle;
}  // namespace Ranking

namespace platform::uikit {
class Component;
class Element;
class ImageLoader;
struct Texture;
}  // namespace platform::uikit

// The rankings: the kill and the headshot board as two tabs of up to 100 rows, with the
// player's own row above them. A board is downloaded the first time its tab is opened in a run
// (again after a failed download) and shown from the stored copy afterwards; the download's
// event refreshes whichever tab is open. Without a backend login both tabs wait.
class RankMediator : public FGUIMediator {
public:
    // Pages of the board area.
    static constexpr int kWaiting = 0;
    static constexpr int kList = 1;
    static constexpr int kEmpty = 2;
    // Head-icon ids at or below this are not heads a player can wear.
    static constexpr int kLowestHeadIndex = 50000;
    // The resource folder whose pictures name the country codes that have a flag.
    static constexpr const char* kFlagResources = "CountryCodeIcon";

    // The country codes with a flag picture, read once from the flag resources.
    static const std::set<std::string, std::less<>>& KnownCountryCodes();

    Ranking::UI_Ranking& view();
    Ranking::UI_Ranking_Middle& middle();

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;
    Animations GetShowAnimation() override;
    void Update() override;

    void OnClickKills();
    void OnClickHeadShots();
    void OnClickBack();
    // "On_OnBackendLeaderBoardChanged": shows the board of the open tab.
    void OnLeaderBoardChanged();

    LeaderBoardType currentLeaderBoardType = LeaderBoardType::Kill;
    std::vector<BackendPlayerInfo> leaderBoardInfoList;

private:
    void OpenTab(LeaderBoardType type);
    void ShowBoard(LeaderBoardType type);
    void ShowSelfRow(LeaderBoardType type);
    void RenderRow(int index, platform::uikit::Element& row);
    void ShowFlag(platform::uikit::Component& row, const std::string& countryCode);
    void ShowHead(platform::uikit::Component& row, int headIndex);
    // Shows the picture at `address` on `loader`: from the pictures rows have shown before when
    // it is one of them, else by loading it.
    void ShowPicture(platform::uikit::ImageLoader& loader, std::string_view address);

    Ranking::UI_Ranking* _view = nullptr;
    // The pictures rows have shown, by address, so that a row scrolling back in loads nothing.
    std::map<std::string, std::shared_ptr<const platform::uikit::Texture>, std::less<>> pictures_;
    // Reused to build a picture's address.
    std::string address_;
    BackKey backKey_;
};
