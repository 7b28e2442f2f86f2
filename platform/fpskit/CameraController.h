#pragma once

#include "platform/engine/Behaviour.h"

namespace platform::fpskit {

class FPSPlayer;
class WeaponList;
class LookController;

// Sits on the main camera and names the parts of the player the battle reaches through it:
// the player, its weapon list (the weapon holder) and the look controller.
class CameraController : public platform::engine::Behaviour {
public:
    FPSPlayer* player = nullptr;
    WeaponList* weapons = nullptr;
    LookController* look = nullptr;

    // The controller on the main camera; null when none.
    static CameraController* Main();
};

}  // namespace platform::fpskit
