#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/RaycastHit.h"

namespace platform::engine {
class Camera;
class Transform;
}  // namespace platform::engine
namespace platform::engine::ui {
class Text;
}
namespace platform::fpskit {
class FPSPlayer;
}

// The label under the crosshair with the health of the enemy being aimed at: "HP: 75%".
class NameTips : public platform::engine::Behaviour {
public:
    platform::fpskit::FPSPlayer* Player = nullptr;
    platform::engine::ui::Text* nameLable = nullptr;
    std::int32_t enemyMask;
    std::int32_t IgnoreMask;
    float AssistedTargetingRadius = 1.0f;
    platform::engine::Camera* m_PlayerCamera = nullptr;
    bool m_Interacting = false;
    platform::engine::Transform* m_CurrentTrackedEnemy = nullptr;

    NameTips();

    void Awake() override;
    void Update() override;

    // "HP: {0:##}%": the percentage rounded to a whole number, not below 0; 0 writes no digits.
    static std::string HealthText(float hitPoints, float maximumHitPoints);

private:
    void Check();

    // The health the label was last written for, so it is formatted again only on a change.
    float shownHitPoints_ = -1.0f;
    float shownMaximum_ = -1.0f;
};
