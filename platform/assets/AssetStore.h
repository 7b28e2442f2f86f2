#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/AsyncOperationHandle.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/SceneManager.h"

namespace platform::engine {
class GameObject;
}

namespace platform::assets {

using AssetCallback = engine::Delegate<void(const AssetPtr&)>;

// The asset store by address.
//
// Overview (all calls on the main thread; everything is delivered on it too):
//   AssetStore::SetRoot(folder)                       the build's asset folder; an address is a
//                                                     path under it,
//                                                     "Assets/FGUI/Res/Loding_fui.bytes"
//   h = AssetStore::LoadAssetsAsync({a, b}, perAsset) one asset per frame, perAsset(asset) each,
//                                                     then h.Completed() once: h.Status() is
//                                                     Succeeded (h.Results(), arrival order) or
//                                                     Failed (h.OperationException() names the
//                                                     address)
//   h = AssetStore::LoadAssetAsync(a)                 one asset, h.Result()
//   h = AssetStore::InstantiateAsync(a, parent)       an object description (.prefab), h.Instance()
//   h = AssetStore::LoadSceneAsync(a, mode, activate) a scene by address (SceneNameOf), through the
//                                                     engine's scene manager; h.SceneOperation()
//   h.Release()                                       frees what only this handle held
//   Resources::Load("LoadingOnce/LoadingOnce"), Resources::LoadAll("Music", AssetKind::Audio),
//   Resources::Instantiate(path)                      built-in resources, synchronous
//   AssetStore::InjectFailure(a) / InjectDelay(a, n)  tests and the scenario driver
// A routine can `co_await handle` (it is a wait condition); listeners attached with
// h.OnCompleted(...) run at once when the handle is already done.
//
// The address space is the build's asset folder: the address "Assets/FGUI/Res/Loding_fui.bytes"
// is the file of that path under the root folder.
//
// Timing, so runs are deterministic: operations advance in Tick(), which the store's own engine
// routine calls once per frame (in the routine step, after Update) while operations run; call it
// by hand only to advance an extra step. A load asked during a frame delivers its first asset at
// the next Tick, then one asset per Tick, with the per-asset callback; the completion
// (succeeded, or failed with a description naming the missing or unreadable address) follows in
// the Tick that delivered the last asset. A batch merges its addresses (each distinct address
// once, first occurrence first). An asset already held by another operation is shared, not read
// again, and still takes its frame.
//
// Assets stay in the store while at least one unreleased operation holds them.
//
// Tests can make an address fail or arrive late; injections last until cleared or a process
// reset, which also drops every operation and cached asset and restores the default root.
class AssetStore {
public:
    // The root folder of the address space; "assets" (relative to the working folder) unless
    // set.
    static void SetRoot(std::string folder);
    static const std::string& Root();

    // The file an address names under the root. Throws AssetError for addresses that could
    // leave the root (absolute, "..", backslashes) or are empty.
    static std::string PathOf(std::string_view address);
    static bool Exists(std::string_view address);

    // [SECTION] Operations
    static AsyncOperationHandle LoadAssetsAsync(const std::vector<std::string>& addresses,
                                                AssetCallback perAsset = {});
    static AsyncOperationHandle LoadAssetAsync(std::string_view address);
    // Loads the object description at `address` and creates the object under `parent` (or in
    // the active scene). Releasing the handle destroys the object.
    static AsyncOperationHandle InstantiateAsync(std::string_view address,
                                                 engine::GameObject* parent = nullptr);
    // Loads the scene an address names (see SceneNameOf) through the engine's scene manager.
    // With activateOnLoad false the scene waits at 0.9 until the engine load's
    // allowSceneActivation is set. The priority is accepted for the callers' sake; loads run
    // in the order asked.
    static AsyncOperationHandle LoadSceneAsync(
        std::string_view address, engine::LoadSceneMode mode = engine::LoadSceneMode::Single,
        bool activateOnLoad = true, int priority = 100);

    // Scene addresses: a registered address maps to its scene; otherwise the last path
    // segment without extension is the scene's name ("Assets/Scenes/Main.scene" -> "Main",
    // "Main" -> "Main").
    static void RegisterSceneAddress(std::string address, std::string sceneName);
    static std::string SceneNameOf(std::string_view address);

    // Advances every running operation by one frame. Operations started during a Tick begin
    // at the next one. A callback that throws is logged as an error and the rest go on.
    static void Tick();

    // [SECTION] Failure injection (tests and the scenario driver)
    // Every load of `address` fails with a description that contains `reason`.
    static void InjectFailure(std::string address, std::string reason = "injected failure");
    // Every load of `address` delivers it `frames` frames later than it would.
    static void InjectDelay(std::string address, int frames);
    static void ClearInjection(std::string_view address);
    static void ClearInjections();

    // [SECTION] Inspection
    static bool IsCached(std::string_view address);
    // How many unreleased operations hold the asset.
    static int CacheReferenceCount(std::string_view address);
    static int CachedCount();
    static int RunningOperationCount();
    // Assets read from disk since launch (a cached asset is not read again).
    static long long ReadCount();

private:
    friend class AsyncOperationHandle;
    static void ReleaseOperation(detail::Operation& op);
};

}  // namespace platform::assets
