#pragma once

#include <memory>
#include <string>

#include "ui/framework/UIBaseWindow.h"

#include "platform/engine/ObjectRef.h"
#include "platform/engine/Routine.h"

namespace platform::engine {
class AsyncOperation;
}
namespace platform::engine::ui {
class Image;
}

// The engine-UI loading window: loads a scene behind a progress bar that takes at least
// `_bannarShowTime` seconds, and shows the banner advertisement while it is shown.
class LoadingGame : public UIBaseWindow {
public:
    // Runs the load as a routine of this window; a name without a scene is reported by the
    // engine and the bar stays where it is.
    void LoadScene(const std::string& sceneName);

    void OnEnable() override;
    void OnDisable() override;

    // The image that moves as the progress bar (its object has a RectTransform).
    platform::engine::ObjectRef<platform::engine::ui::Image> _image_SliderContent;
    std::shared_ptr<platform::engine::AsyncOperation> async;
    float _bulletPositionY = 0.0f;
    float _bulletWidth = 666.0f;
    float time = 0.0f;
    float _bannarShowTime = 5.0f;

private:
    platform::engine::Routine LoadSceneRoutine(std::string sceneName);
    void PlaceBullet(float v);
};
