/*
 * Numbers the older windows; UnKnown also stands for no window, as when UIWindowController's stack
 * is empty.
 */
#pragma once

// The older panel-based windows.
enum class UIType {
    UnKnown = 0,
    StartGame = 1,
    GameMenu = 2,
    Loading = 3,
    MapChoosePlane = 4,
    ShopPlane = 5,
    Setting = 6,
    MoreGame = 7,
    LeaderBoard = 8,
    SelfProfile = 9,
    LuckDrawPlane = 10,
};
