#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/ObjectRef.h"
#include "platform/engine/Routine.h"

namespace platform::engine {
class AsyncOperation;
}
namespace platform::engine::ui {
class Image;
class RectTransform;
}  // namespace platform::engine::ui

// The splash scene: makes the boot object, then loads "Start" behind a progress bar that
// takes at least `_bannarShowTime` seconds.
class Splash : public platform::engine::Behaviour {
public:
    static constexpr const char* kNextScene = "Start";

    // The live splash behaviour; null outside the splash scene.
    static Splash* instance;

    Splash();
    ~Splash() override;

    // Sets the time scale to 1 and makes the boot object when there is none.
    void Awake() override;
    void OnDestroy() override;

    // Starts the held-back load of "Start" and the bar routine. The boot object calls it
    // before its first frame.
    void StartLoadScene();

    // The bottom layout rectangle; its size is handed to the level-selection layout.
    platform::engine::ObjectRef<platform::engine::ui::RectTransform> bottomGrid;
    // The image that moves as the progress bar (its object has a RectTransform).
    platform::engine::ObjectRef<platform::engine::ui::Image> _image_SliderContent;
    float _bannarShowTime = 5.0f;
    std::shared_ptr<platform::engine::AsyncOperation> async;
    float _bulletPositionY = 0.0f;
    // Replaced by the image's width when the load starts.
    float _bulletWidth = 666.0f;
    float time = 0.0f;

private:
    platform::engine::Routine LoadSceneRoutine();
    // Places the image at fraction v of the bar.
    void PlaceBullet(float v);
};
