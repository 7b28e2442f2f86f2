#pragma once

#include <string_view>

// The game's scenes, as builders registered with the engine's scene manager:
//   "Splash"  the first scene: the splash behaviour with its bar; makes the boot object and
//             loads "Start"
//   "Start"   the entry behaviour `Main` (start-up), the audio manager, the scene flow
//   "Main"    the lobby scene the battle returns to: the scene flow (the screens live on the
//             UI root and the audio manager survives from "Start")
//   "Menu", "Loading"   the scene flow only
// "Start" also makes the advertising objects (AdsObjects).
// The battle scenes (and "ab") are built by BattleScenes from their layouts.
class GameScenes {
public:
    static constexpr std::string_view kFirstScene = "Splash";
    // Layout of the splash scene, in design pixels.
    static constexpr float kSplashBarWidth = 666.0f;
    static constexpr float kSplashBarY = -300.0f;

    // Registers every builder above (again after a process reset, which clears them).
    static void RegisterAll();

    // The objects of each scene; each builder calls one.
    static void BuildSplash();
    static void BuildStart();
    static void BuildMain();
    static void BuildFlowOnly();
};
