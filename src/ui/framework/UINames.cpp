#include "ui/framework/UINames.h"

#include <string>

#include "ui/framework/FGUIMediator.h"
#include "ui/framework/LayerIDS.h"

namespace {

// Screens whose own logic is not written yet run on the base mediator.
FGUIKey Screen(const char* package, std::vector<std::string> images, const char* mediator,
               std::string_view layer) {
    const std::string address = std::string("Assets/FGUI/Res/") + package;
    return FGUIKey(address, package, std::move(images), MediatorClass::Of<FGUIMediator>(mediator),
                   std::string(layer));
}

std::vector<std::string> Atlas(const char* package) {
    return {std::string("Assets/FGUI/Res/") + package + "_atlas0.png"};
}

}  // namespace

const FGUIKey UINames::HALL_UI = Screen("Hall", Atlas("Hall"), "HallMediator", LayerIDS::View);
const FGUIKey UINames::MAPBIG_UI =
    Screen("Mapbig", Atlas("Mapbig"), "MapBigMediator", LayerIDS::View);
const FGUIKey UINames::MAPSMALL_UI =
    Screen("Mapsmall", Atlas("Mapsmall"), "MapSmallMediator", LayerIDS::View);
const FGUIKey UINames::PLAYERINFO_UI =
    Screen("Profile", Atlas("Profile"), "PlayerInfoMediator", LayerIDS::View);
const FGUIKey UINames::GAMESETTING_UI =
    Screen("GameSetting", Atlas("GameSetting"), "GameSettingMediator", LayerIDS::Pop);
const FGUIKey UINames::WEAPON_UI =
    Screen("Weapons", Atlas("Weapons"), "WeaponsMediator", LayerIDS::View);
const FGUIKey UINames::GAMEOVER_UI =
    Screen("Settlement", Atlas("Settlement"), "GameOverMediator", LayerIDS::View);
const FGUIKey UINames::RATE_UI = Screen("Rateus", Atlas("Rateus"), "RateMediator", LayerIDS::Pop);
const FGUIKey UINames::RANK_UI =
    Screen("Ranking", Atlas("Ranking"), "RankMediator", LayerIDS::View);
const FGUIKey UINames::LUCKDRAW_UI =
    Screen("Luckdraw", Atlas("Luckdraw"), "LuckdrawMeditor", LayerIDS::View);
const FGUIKey UINames::SEVENDAY_UI =
    Screen("Sign", Atlas("Sign"), "SevenDayMeditor", LayerIDS::Pop);
const FGUIKey UINames::QUITGAME_UI = Screen("QuitGame", {}, "QuitGameMediator", LayerIDS::Pop);
