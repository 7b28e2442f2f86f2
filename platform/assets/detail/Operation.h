#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/AsyncOperationHandle.h"
#include "platform/assets/AsyncOperationStatus.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MulticastDelegate.h"
#include "platform/engine/ObjectRef.h"
#include "platform/engine/SceneManager.h"

namespace platform::assets::detail {

enum class OperationKind { Assets, Instantiate, Scene };

// The state behind an AsyncOperationHandle; only the asset store changes it.
struct Operation {
    OperationKind kind = OperationKind::Assets;
    // The store's generation when it started: an operation from before a process reset no
    // longer belongs to the store and must not touch it.
    unsigned generation = 0;
    std::string debugName;

    // Assets and Instantiate: the distinct addresses, the next to deliver and the frames
    // already waited for it (injected delays).
    std::vector<std::string> addresses;
    std::size_t next = 0;
    int framesWaited = 0;
    engine::Delegate<void(const AssetPtr&)> perAsset;
    std::vector<AssetPtr> results;
    // Addresses whose cache entry this operation holds a reference on.
    std::vector<std::string> held;

    AsyncOperationStatus status = AsyncOperationStatus::None;
    bool done = false;
    bool released = false;
    std::string error;
    int references = 1;
    engine::MulticastDelegate<void(const AsyncOperationHandle&)> completed;

    // Instantiate
    bool hasParent = false;
    engine::ObjectRef<engine::GameObject> parent;
    engine::ObjectRef<engine::GameObject> instance;

    // Scene
    std::string sceneAddress;
    std::string sceneName;
    engine::LoadSceneMode mode = engine::LoadSceneMode::Single;
    bool activateOnLoad = true;
    std::shared_ptr<engine::AsyncOperation> sceneOperation;
};

}  // namespace platform::assets::detail
