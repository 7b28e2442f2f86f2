#pragma once

#include <string>

#include "platform/fpskit/Pickup.h"

namespace platform::fpskit {

// A weapon lying in the level. Collected when the player has it already: one magazine of spare
// ammunition, up to the maximum (only when removed on use and not a melee weapon). Otherwise the
// weapon is given (making room by dropping a droppable weapon when the player carries the most
// it can), the owned weapons are recounted and it is selected. Tied to a catalogue weapon
// (`catalogueName`), it can be collected only when the player owns that weapon
// (KitHooks::catalogueOwned), and then only plays its sound and goes away.
class WeaponPickup : public Pickup {
public:
    int weaponNumber = 0;
    std::string catalogueName;

protected:
    bool Apply(FPSPlayer& player) override;
};

}  // namespace platform::fpskit
