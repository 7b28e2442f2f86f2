#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/MulticastDelegate.h"
#include "platform/engine/Scene.h"

namespace platform::engine {

enum class LoadSceneMode { Single, Additive };

// Scenes by name. A scene is made by a builder registered under its name (the builder creates
// the scene's objects). Loading in Single mode destroys every object that is not persistent
// (DontDestroyOnLoad) and then runs the builder; the new scene becomes the active one.
//
// Timing: LoadScene takes effect at the end of the current frame (after the destroy queue);
// called between frames, at the end of the next stepped frame. The new objects have their
// Awake/OnEnable while the builder runs and Start on the following frame. Asynchronous loads
// advance one step per frame (progress 0.3, 0.6, 0.9) and activate at the end of a later frame;
// several pending asynchronous loads activate in the order they were asked.
//
// A name without a builder logs the error "cannot load the scene '<name>': no builder is
// registered under that name" and changes nothing (LoadSceneAsync then returns null).
// Builders are registered by the program at launch and cleared by a process reset.
// Each activation is recorded in the trace as "scene.load" with the scene name.
class SceneManager {
public:
    using Builder = std::function<void()>;

    static void RegisterBuilder(std::string name, Builder builder);
    static bool HasBuilder(std::string_view name);

    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(
        std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

    static Scene GetActiveScene();
    static int sceneCount();

    // Raised after a scene's builder has run.
    static MulticastDelegate<void(Scene, LoadSceneMode)>& sceneLoaded();
};

}  // namespace platform::engine
