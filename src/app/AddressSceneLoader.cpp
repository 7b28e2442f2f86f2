#include "app/AddressSceneLoader.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

using platform::assets::AssetStore;
using platform::assets::AsyncOperationHandle;
using platform::assets::AsyncOperationStatus;
using platform::assets::CompletedListener;
using platform::engine::GameObject;
using platform::engine::Object;

namespace {

GameObject* FindCarrier() {
    // A carrier already asked to be destroyed (its load just completed) takes no new loader.
    for (AddressSceneLoader* loader : Object::FindObjectsOfType<AddressSceneLoader>(true)) {
        GameObject& owner = loader->gameObject();
        if (owner.name() == AddressSceneLoader::kCarrierName && owner.parent() == nullptr &&
            !owner.IsDestroyQueued()) {
            return &owner;
        }
    }
    return nullptr;
}

}  // namespace

AddressSceneLoader* AddressSceneLoader::Load(std::string_view address) {
    GameObject* carrier = FindCarrier();
    if (carrier == nullptr) {
        carrier = GameObject::Create(std::string(kCarrierName));
        Object::DontDestroyOnLoad(carrier);
    }
    AddressSceneLoader* loader = carrier->AddComponent<AddressSceneLoader>();
    loader->__Load(address);
    return loader;
}

void AddressSceneLoader::__Load(std::string_view address) {
    Detach();
    __sceneLoader =
        AssetStore::LoadSceneAsync(address, platform::engine::LoadSceneMode::Single, true, 100);
    __sceneLoader.Completed().Add(CompletedListener::Bind<&AddressSceneLoader::OnCompleted>(this));
    __loading = true;
}

void AddressSceneLoader::Update() {
    if (__loading && loaderProgressHandler.HasListeners()) {
        loaderProgressHandler.Raise(static_cast<double>(__sceneLoader.PercentComplete()));
    }
}

void AddressSceneLoader::OnCompleted(const AsyncOperationHandle& handle) {
    handle.Completed().Remove(CompletedListener::Bind<&AddressSceneLoader::OnCompleted>(this));
    if (handle.Status() == AsyncOperationStatus::Failed) {
        __loading = false;
        const std::string description = handle.OperationException();
        if (!loaderErrorHandler.HasListeners()) {
            platform::engine::Debug::LogError(description);
            return;
        }
        Destroy(&gameObject());
        loaderErrorHandler.Raise(description);
        return;
    }
    if (loaderCompleteHandler.HasListeners()) {
        // Asked before raising (it still happens at the end of the frame), so a load started
        // by a listener gets a carrier of its own instead of this departing one.
        Destroy(&gameObject());
        loaderCompleteHandler.Raise();
    }
}

void AddressSceneLoader::Detach() {
    if (__sceneLoader.IsValid() && !__sceneLoader.IsDone()) {
        __sceneLoader.Completed().Remove(
            CompletedListener::Bind<&AddressSceneLoader::OnCompleted>(this));
    }
}

void AddressSceneLoader::OnDestroy() {
    // The scene load itself goes on; only this loader stops listening.
    Detach();
    __loading = false;
}
