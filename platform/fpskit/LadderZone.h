#pragma once

#include "platform/engine/Behaviour.h"

namespace platform::fpskit {

// A climbable zone. The player's movement calls these when the player enters or leaves the
// zone's trigger; the zone itself steers the player while the player stays inside.
class LadderZone : public platform::engine::Behaviour {
public:
    virtual void SetPlayerPo() {}
    virtual void setPlayer() {}
    virtual void PlayerLeft() {}
};

}  // namespace platform::fpskit
