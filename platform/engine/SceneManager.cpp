/*
 * Forwards the static scene calls to the single Engine object, which holds the builders, the
 * loaded scenes and the pending loads. It also defines the members of Scene and AsyncOperation
 * that need more than their headers offer.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/Engine.h"

namespace platform::engine {

void SceneManager::RegisterBuilder(std::string name, Builder builder) {
    Engine::Get().RegisterBuilder(std::move(name), std::move(builder));
}

bool SceneManager::HasBuilder(std::string_view name) {
    return Engine::Get().HasBuilder(name);
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    Engine::Get().LoadScene(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
    return Engine::Get().LoadSceneAsync(name, mode);
}

Scene SceneManager::GetActiveScene() {
    return Engine::Get().ActiveScene();
}

int SceneManager::sceneCount() {
    return Engine::Get().LoadedSceneCount();
}

MulticastDelegate<void(Scene, LoadSceneMode)>& SceneManager::sceneLoaded() {
    return Engine::Get().sceneLoaded();
}

bool Scene::isLoaded() const {
    // Handle 0 marks a default-made scene and is answered without the engine. For others the
    // engine is asked on each call, so an old copy of a Scene still reports the present state.
    return handle_ != 0 && Engine::Get().IsSceneLoaded(handle_);
}

void AsyncOperation::OnCompleted(Delegate<void(AsyncOperation&)> listener) {
    // A listener added after completion runs at once, inside this call; otherwise it is queued for
    // later.
    if (done_) {
        listener(*this);
    } else {
        completed_.Add(std::move(listener));
    }
}

}  // namespace platform::engine
