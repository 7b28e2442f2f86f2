#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/RaycastHit.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace platform::engine {
class Camera;
class Transform;
}  // namespace platform::engine
namespace platform::engine::ui {
class Image;
class RectTransform;
}  // namespace platform::engine::ui
namespace platform::fpskit {
class FPSPlayer;
class LookController;
}  // namespace platform::fpskit

class InputControl;

// The crosshair in the middle of the screen: aim assist (the view turns towards a tracked
// enemy while the player stands still), the auto-shoot target check, its colour while an enemy
// is tracked, and hiding while climbing or zoomed.
class UICrossHair : public platform::engine::Behaviour {
public:
    static constexpr const char* kTargetLayer = "TargetAim";

    InputControl* InputControl_ = nullptr;
    platform::fpskit::LookController* smoothLook = nullptr;
    platform::fpskit::FPSPlayer* player = nullptr;
    platform::engine::Camera* hairCrossCamera = nullptr;

    platform::engine::Color EnemyColor{1.0f, 0.0f, 0.0f, 1.0f};
    float ColorChangeDuration = 0.25f;
    // Layers 0, 2 and 3.
    std::int32_t EnemyMask = 13;
    // Scene content; the target layer and the enemies' own layer by default.
    std::int32_t EnemyTrackMask;
    bool ScaleOnRun = true;
    float ScaleMultiplier = 1.25f;
    bool AssistedTargeting = true;
    float AssistedTargetingSpeed = 20.0f;
    float AssistedTargetingRadius = 1.0f;
    float AssistedTargetingTrackingRadius = 2.0f;

    platform::engine::Color m_DefaultColor;
    platform::engine::Camera* m_PlayerCamera = nullptr;
    platform::engine::Vector2 m_ScreenCenter;
    platform::engine::Vector3 m_CachedScale = platform::engine::Vector3::one();
    platform::engine::Vector2 m_CrosshairNextPosition;
    platform::engine::Transform* m_CurrentTrackedEnemy = nullptr;
    bool m_Tracking = false;
    bool m_ShowCrosshair = true;
    bool m_Interacting = false;

    UICrossHair();

    void Awake() override;
    void Start() override;
    void Update() override;

    virtual bool TrackingEnemy() const { return m_Tracking; }
    virtual platform::engine::Color m_CrosshairColor() const;
    virtual void HandleCrosshairColor();
    virtual void TrackEnemy();
    virtual void OnStart_Climb() { DisplayCrosshair(false); }
    virtual void OnStop_Climb() { DisplayCrosshair(true); }
    virtual void OnStart_Zoom() { DisplayCrosshair(false); }
    virtual void OnStop_Zoom() { DisplayCrosshair(true); }
    virtual void OnStart_Run();
    virtual void OnStop_Run();
    virtual void DisplayCrosshair(bool show);

    // The auto-shoot target: the nearest hit of the sphere cast along the camera's view, when
    // it is on the target layer; null otherwise.
    platform::engine::Transform* AutoShootTarget();

private:
    void FindParts();
    // Calls the climb, zoom and run reactions when the player's states change.
    void FollowPlayerStates();
    platform::engine::Transform* NearestTargetHit(float radius, std::int32_t mask);
    void ScaleTo(const platform::engine::Vector3& scale);
    void AdvanceScale();

    platform::engine::ui::Image* image_ = nullptr;
    platform::engine::ui::RectTransform* rect_ = nullptr;
    bool colourIsTracking_ = false;
    bool zoomed_ = false;
    bool climbing_ = false;
    bool running_ = false;
    // The run widening: the scale goes linearly from `from` to `to` over kScaleSeconds of
    // game time, starting the frame after it was asked for. Kept here rather than as a tween so
    // that every start and stop of a run allocates nothing.
    static constexpr double kScaleSeconds = 0.15;
    struct ScaleMove {
        platform::engine::Vector3 from;
        platform::engine::Vector3 to;
        double elapsed = 0.0;
        int askedFrame = 0;
        bool active = false;
    };
    ScaleMove scaleMove_;
};
