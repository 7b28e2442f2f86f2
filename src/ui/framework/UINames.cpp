/*
 * Defines the key of each screen and binds the generated component classes. A key joins a package
 * address, its images, a mediator type and a layer, so opening a screen needs nothing but the key.
 * Screen and Atlas derive the paths from the package name, and the keys are built during static
 * initialisation, whereas BindAll has to be called.
 */
#include "ui/framework/UINames.h"

#include <string>

#include "battle/GameOverMediator.h"
#include "ui/framework/FGUILoader.h"
#include "ui/framework/FGUIMediator.h"
#include "ui/framework/LayerIDS.h"
#include "ui/generated/Common/CommonBinder.h"
#include "ui/generated/GameSetting/GameSettingBinder.h"
#include "ui/generated/Hall/HallBinder.h"
#include "ui/generated/Luckdraw/LuckdrawBinder.h"
#include "ui/generated/Mapbig/MapbigBinder.h"
#include "ui/generated/Mapsmall/MapsmallBinder.h"
#include "ui/generated/Profile/ProfileBinder.h"
#include "ui/generated/QuitGame/QuitGameBinder.h"
#include "ui/generated/Ranking/RankingBinder.h"
#include "ui/generated/Rateus/RateusBinder.h"
#include "ui/generated/Settlement/SettlementBinder.h"
#include "ui/generated/Sign/SignBinder.h"
#include "ui/generated/Weapons/WeaponsBinder.h"
#include "ui/screens/GameSettingMediator.h"
#include "ui/screens/HallMediator.h"
#include "ui/screens/LuckdrawMeditor.h"
#include "ui/screens/MapBigMediator.h"
#include "ui/screens/MapSmallMediator.h"
#include "ui/screens/PlayerInfoMediator.h"
#include "ui/screens/QuitGameMediator.h"
#include "ui/screens/RankMediator.h"
#include "ui/screens/RateMediator.h"
#include "ui/screens/SevenDayMeditor.h"
#include "ui/screens/WeaponsMediator.h"

#include "platform/uikit/ObjectFactory.h"

namespace {

// A key creates its screen's own mediator; screens without logic of their own use the base.
template <typename Mediator = FGUIMediator>
FGUIKey Screen(const char* package, std::vector<std::string> images, const char* mediator,
               std::string_view layer) {
    // For \"Hall\" this gives \"Assets/FGUI/Res/Hall\".
    const std::string address = std::string("Assets/FGUI/Res/") + package;
    // The template argument decides which mediator is created; the string is only its name, so the
    // two must be kept in step by hand. The key is returned as a temporary and thus built directly
    // in the static it initialises, without a copy or move.
    return FGUIKey(address, package, std::move(images), MediatorClass::Of<Mediator>(mediator),
                   std::string(layer));
}

// Lists a single atlas page: \"Hall\" gives \"Assets/FGUI/Res/Hall_atlas0.png\". A package with
// more pages would need its own list.
std::vector<std::string> Atlas(const char* package) {
    return {std::string("Assets/FGUI/Res/") + package + "_atlas0.png"};
}

}  // namespace

// These keys are built at run time before main, so static initialisers in other source files must
// not rely on them being ready.
const FGUIKey UINames::HALL_UI =
    Screen<HallMediator>("Hall", Atlas("Hall"), "HallMediator", LayerIDS::View);
const FGUIKey UINames::MAPBIG_UI =
    Screen<MapBigMediator>("Mapbig", Atlas("Mapbig"), "MapBigMediator", LayerIDS::View);
const FGUIKey UINames::MAPSMALL_UI =
    Screen<MapSmallMediator>("Mapsmall", Atlas("Mapsmall"), "MapSmallMediator", LayerIDS::View);
// The key's name and its package can differ: this one loads \"Profile\", GAMEOVER_UI loads
// \"Settlement\" and SEVENDAY_UI loads \"Sign\". The package string must match the resource, not
// the constant.
const FGUIKey UINames::PLAYERINFO_UI =
    Screen<PlayerInfoMediator>("Profile", Atlas("Profile"), "PlayerInfoMediator", LayerIDS::View);
// Placed on Pop (\"3\"), which is drawn above View (\"0\"), so it appears over a full screen such
// as the hall. RATE_UI, SEVENDAY_UI and QUITGAME_UI do the same.
const FGUIKey UINames::GAMESETTING_UI = Screen<GameSettingMediator>(
    "GameSetting", Atlas("GameSetting"), "GameSettingMediator", LayerIDS::Pop);
const FGUIKey UINames::WEAPON_UI =
    Screen<WeaponsMediator>("Weapons", Atlas("Weapons"), "WeaponsMediator", LayerIDS::View);
const FGUIKey UINames::GAMEOVER_UI =
    Screen<GameOverMediator>("Settlement", Atlas("Settlement"), "GameOverMediator", LayerIDS::View);
const FGUIKey UINames::RATE_UI =
    Screen<RateMediator>("Rateus", Atlas("Rateus"), "RateMediator", LayerIDS::Pop);
const FGUIKey UINames::RANK_UI =
    Screen<RankMediator>("Ranking", Atlas("Ranking"), "RankMediator", LayerIDS::View);
const FGUIKey UINames::LUCKDRAW_UI =
    Screen<LuckdrawMeditor>("Luckdraw", Atlas("Luckdraw"), "LuckdrawMeditor", LayerIDS::View);
const FGUIKey UINames::SEVENDAY_UI =
    Screen<SevenDayMeditor>("Sign", Atlas("Sign"), "SevenDayMeditor", LayerIDS::Pop);
// The only key with an empty image list, so no atlas path is derived for it.
const FGUIKey UINames::QUITGAME_UI =
    Screen<QuitGameMediator>("QuitGame", {}, "QuitGameMediator", LayerIDS::Pop);

// Each package used by a key above has its binder here, so a new screen with a new package needs a
// key, a declaration and a line in this list. Common has no key but is bound too, since it holds
// shared parts such as the UI_Tips that PromptView creates.
void UINames::BindAll() {
    platform::uikit::ObjectFactory::SetLoaderExtension<FGUILoader>();
    Common::CommonBinder::BindAll();
    Hall::HallBinder::BindAll();
    Mapbig::MapbigBinder::BindAll();
    Mapsmall::MapsmallBinder::BindAll();
    Profile::ProfileBinder::BindAll();
    GameSetting::GameSettingBinder::BindAll();
    Weapons::WeaponsBinder::BindAll();
    Settlement::SettlementBinder::BindAll();
    Rateus::RateusBinder::BindAll();
    Ranking::RankingBinder::BindAll();
    Luckdraw::LuckdrawBinder::BindAll();
    Sign::SignBinder::BindAll();
    QuitGame::QuitGameBinder::BindAll();
}
