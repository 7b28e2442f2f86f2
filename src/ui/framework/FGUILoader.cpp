/*
 * Loads a picture from the asset store by address and passes it to the image loader base class as
 * a texture. LoadExternal starts the request and OnLoaded receives it, while other addresses go to
 * the base loader. `__loader` holds the current request, and its callback is bound to this object,
 * so the callback must be removed before the object goes.
 */
#include "ui/framework/FGUILoader.h"

#include <exception>
#include <string>

#include "platform/assets/AssetStore.h"
#include "platform/engine/Debug.h"
#include "platform/uikit/Texture.h"

using platform::assets::AsyncOperationHandle;
using platform::assets::AsyncOperationStatus;
using platform::assets::CompletedListener;
using platform::engine::Debug;

FGUILoader::~FGUILoader() {
    // An address load still in flight must not report to a loader that is gone.
    if (__loader.IsValid()) {
        __loader.Completed().Remove(CompletedListener::Bind<&FGUILoader::OnLoaded>(this));
    }
}

void FGUILoader::LoadExternal() {
    if (!addressMode()) {
        if (url().find("AddressableRes") == std::string::npos) {
            ImageLoader::LoadExternal();
            return;
        }
        // Nothing here switches the mode back, so later addresses without that folder name also
        // come from the asset store.
        SetAddressMode(true);
    }
    if (url().empty() || url() == " ") {
        return;
    }
    // Drops the previous request first, so a late result cannot overwrite the new picture.
    Detach();
    __loader = platform::assets::AssetStore::LoadAssetAsync(url());
    __loader.Completed().Add(CompletedListener::Bind<&FGUILoader::OnLoaded>(this));
}

void FGUILoader::OnLoaded(const AsyncOperationHandle& handle) {
    const std::string address = url();
    switch (handle.Status()) {
        case AsyncOperationStatus::Succeeded: {
            handle.Completed().Remove(CompletedListener::Bind<&FGUILoader::OnLoaded>(this));
            const platform::assets::AssetPtr asset = handle.Result();
            // An asset that loads but is not an image counts as a failure.
            if (asset && asset->kind() == platform::assets::AssetKind::Image) {
                const auto& image = asset->image();
                OnExternalLoadSuccess(
                    platform::uikit::Texture::Make(asset->address(), image.width, image.height));
                Debug::Log(address + "加载完成");
            } else {
                OnExternalLoadFailed();
                Debug::LogWarning(address + "加载失败");
            }
            break;
        }
        case AsyncOperationStatus::Failed:
            handle.Completed().Remove(CompletedListener::Bind<&FGUILoader::OnLoaded>(this));
            OnExternalLoadFailed();
            Debug::LogWarning(address + "加载失败");
            break;
        default:
            // Still running: the callback stays hooked and loadComplete is not told.
            return;
    }
    if (loadComplete) {
        loadComplete(*this);
    }
}

void FGUILoader::Detach() {
    if (!__loader.IsValid()) {
        return;
    }
    __loader.Completed().Remove(CompletedListener::Bind<&FGUILoader::OnLoaded>(this));
    __loader.Release();
    // An empty handle makes a second Detach, or the destructor, a no-op.
    __loader = {};
}

void FGUILoader::Dispose() {
    if (addressMode()) {
        // An exception while unhooking must not keep the base class from disposing.
        try {
            Detach();
        } catch (const std::exception&) {
            Debug::Log("尝试删除回调");
        }
    }
    ImageLoader::Dispose();
}
