#pragma once

#include <string>
#include <string_view>

#include "platform/assets/AsyncOperationHandle.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/MulticastDelegate.h"

// Loads a scene by address, replacing every open scene, and reports the load's completion
// fraction every frame. The loaders live on one persistent carrier object; once a load
// completes with complete listeners attached, they are raised and the carrier is destroyed,
// taking every loader on it. Without a complete listener the carrier stays and keeps
// reporting progress.
//
// A failed load raises the error listeners with the asset store's description (an error is
// logged when there are none) and reports no further progress; with error listeners attached
// the carrier is then destroyed, as after a completion.
class AddressSceneLoader : public platform::engine::Behaviour {
public:
    // The name of the carrier object.
    static constexpr std::string_view kCarrierName = "AddressSceneLoader";

    // Attaches a new loader to the carrier (made, and kept across scene loads, when there is
    // none) and starts loading `address`.
    static AddressSceneLoader* Load(std::string_view address);

    // Starts the asset store's scene load: single mode, activated as soon as loaded, priority
    // 100.
    void __Load(std::string_view address);

    void Update() override;
    void OnDestroy() override;

    platform::engine::MulticastDelegate<void()> loaderCompleteHandler;
    platform::engine::MulticastDelegate<void(double)> loaderProgressHandler;
    platform::engine::MulticastDelegate<void(const std::string&)> loaderErrorHandler;

    platform::assets::AsyncOperationHandle __sceneLoader;
    bool __loading = false;

private:
    void OnCompleted(const platform::assets::AsyncOperationHandle& handle);
    void Detach();
};
