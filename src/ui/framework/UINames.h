#pragma once

#include "ui/framework/FGUIKey.h"

// Every screen of the game. Each key is one object; the manager and CloseAll compare them by
// identity.
class UINames {
public:
    static const FGUIKey HALL_UI;
    static const FGUIKey MAPBIG_UI;
    static const FGUIKey MAPSMALL_UI;
    static const FGUIKey PLAYERINFO_UI;
    static const FGUIKey GAMESETTING_UI;
    static const FGUIKey WEAPON_UI;
    static const FGUIKey GAMEOVER_UI;
    static const FGUIKey RATE_UI;
    static const FGUIKey RANK_UI;
    static const FGUIKey LUCKDRAW_UI;
    static const FGUIKey SEVENDAY_UI;
    static const FGUIKey QUITGAME_UI;

    // Installs the framework's image loader for every image-loader element and binds every
    // package's component classes. Start-up calls it once, before the layers exist.
    static void BindAll();
};
