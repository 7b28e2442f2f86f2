#pragma once

#include "platform/fpskit/Pickup.h"

namespace platform::fpskit {

// Spare ammunition for one weapon (the current one when weaponNumber is 0): `amount` rounds, up
// to the weapon's maximum. Not collected when the player lacks the weapon or is full.
class AmmoPickup : public Pickup {
public:
    int weaponNumber = 0;
    int amount = 30;

protected:
    bool Apply(FPSPlayer& player) override;
};

}  // namespace platform::fpskit
