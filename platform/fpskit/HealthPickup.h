#pragma once

#include "platform/fpskit/Pickup.h"

namespace platform::fpskit {

// Health, food or drink: heals `healAmount`. Not collected at full health.
class HealthPickup : public Pickup {
public:
    float healAmount = 25.0f;

protected:
    bool Apply(FPSPlayer& player) override;
};

}  // namespace platform::fpskit
