/*
 * Wraps one asset store request at a time and turns its callbacks into progress, complete and
 * error events. Load stores the caller's list and data and starts the request; OnAssetLoaded
 * counts arrivals, and OnCompleted raises the final event. Listeners should be attached before
 * Load, since an event raised without listeners is not repeated. The member Recovery wipes the
 * loader and hands it to the static one, which parks it for a later Create.
 */
#include "app/AddressLoader.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/assets/AssetStore.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"

using platform::assets::AssetPtr;
using platform::assets::AssetStore;
using platform::assets::AsyncOperationHandle;
using platform::assets::AsyncOperationStatus;
using platform::assets::CompletedListener;

AddressLoader::~AddressLoader() {
    ReleaseRequest();
}

// Both Create and the static Recovery call this, since either may be the first to use the pool;
// the static makes sure the hook is added once.
void AddressLoader::RegisterResetOnce() {
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { POOL.clear(); });
        return true;
    }();
    (void)registered;
}

std::shared_ptr<AddressLoader> AddressLoader::Create() {
    RegisterResetOnce();
    if (!POOL.empty()) {
        std::shared_ptr<AddressLoader> loader = std::move(POOL.front());
        // The moved-from slot holds a null pointer, so it must be erased before the pool is used
        // again.
        POOL.erase(POOL.begin());
        return loader;
    }
    return std::make_shared<AddressLoader>();
}

void AddressLoader::Recovery(std::shared_ptr<AddressLoader> loader) {
    RegisterResetOnce();
    // A loader parked twice would be handed out by two Create calls and shared by two users. This
    // overload parks the loader as it is; the clearing is done by the member overload.
    if (std::find(POOL.begin(), POOL.end(), loader) != POOL.end()) {
        throw std::runtime_error("重复回收！");
    }
    POOL.push_back(std::move(loader));
}

void AddressLoader::Recovery() {
    // Taken first: a loader not owned by a shared_ptr fails before anything changes.
    std::shared_ptr<AddressLoader> self = shared_from_this();
    if (__urls != nullptr) {
        __urls->clear();
    }
    __urls = nullptr;
    __callBackData.reset();
    loaderCompleteHandler.Clear();
    loaderErrorHandler.Clear();
    loaderProgressHandler.Clear();
    ReleaseRequest();
    Recovery(std::move(self));
}

void AddressLoader::Load(std::vector<std::string>& urls, std::any callBackData) {
    // The old request is released before its list and data are replaced, so the counter restarts
    // at 0 for the new request alone. An empty list throws only after this, with the new list and
    // data already stored.
    ReleaseRequest();
    __urls = &urls;
    __callBackData = std::move(callBackData);
    __loadIndex = 0;
    if (urls.empty()) {
        throw std::runtime_error("加载内容未空！");
    }
    request_ = AssetStore::LoadAssetsAsync(
        urls, platform::assets::AssetCallback::Bind<&AddressLoader::OnAssetLoaded>(this));
    request_.Completed().Add(CompletedListener::Bind<&AddressLoader::OnCompleted>(this));
}

void AddressLoader::OnAssetLoaded(const AssetPtr& /*asset*/) {
    // Counted even without listeners, so one attached midway still receives the true count.
    ++__loadIndex;
    if (loaderProgressHandler.HasListeners()) {
        loaderProgressHandler.Raise(static_cast<float>(__loadIndex));
    }
}

void AddressLoader::OnCompleted(const AsyncOperationHandle& handle) {
    const CompletedListener self = CompletedListener::Bind<&AddressLoader::OnCompleted>(this);
    switch (handle.Status()) {
        case AsyncOperationStatus::Succeeded: {
            // Detached before raising, because a listener may recycle this loader and release the
            // request. Nothing after the raise touches the loader's members for the same reason.
            handle.Completed().Remove(self);
            if (loaderCompleteHandler.HasListeners()) {
                // Copies: a listener may recycle this loader, which releases the request and
                // forgets the data.
                const Assets result = handle.Results();
                const std::any callBackData = __callBackData;
                loaderCompleteHandler.Raise(result, callBackData);
            }
            break;
        }
        case AsyncOperationStatus::Failed: {
            handle.Completed().Remove(self);
            if (loaderErrorHandler.HasListeners()) {
                const std::string description = handle.OperationException();
                loaderErrorHandler.Raise(description);
            }
            break;
        }
        // Any other status is only logged, and the listener stays attached.
        default:
            platform::engine::Debug::Log(handle.ToString());
            break;
    }
}

void AddressLoader::ReleaseRequest() {
    if (request_.IsValid()) {
        request_.Release();
    }
    // Resetting the handle makes a second call do nothing, so Load, Recovery and the destructor
    // can all call this freely.
    request_ = {};
}
