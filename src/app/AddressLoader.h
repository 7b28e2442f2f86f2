#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/AsyncOperationHandle.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/MulticastDelegate.h"

// Loads a list of addresses in one request of the asset store: one progress tick per finished
// asset (the count so far: 1, 2, 3 ...), then the whole result list with the caller's data, or
// the store's description of the failure. Used loaders can be parked in a static pool.
//
// The result list holds one asset per distinct address, in the order they arrived, so
// consumers find assets by name. The loader holds its request (and so keeps the assets in the
// store) until its next Load, its Recovery() or its destruction; destroying a loader stops a
// request still running.
class AddressLoader : public std::enable_shared_from_this<AddressLoader> {
public:
    using Assets = std::vector<platform::assets::AssetPtr>;
    using LoaderComplete =
        platform::engine::Delegate<void(const Assets& result, const std::any& callBackData)>;
    using LoaderProgress = platform::engine::Delegate<void(float progress)>;
    using LoaderError = platform::engine::Delegate<void(const std::string& msg)>;

    AddressLoader() = default;
    ~AddressLoader();
    AddressLoader(const AddressLoader&) = delete;
    AddressLoader& operator=(const AddressLoader&) = delete;

    // Idle loaders, the first parked first. Emptied by a process reset; never destroyed, so no
    // loader outlives the asset store at exit.
    static inline std::vector<std::shared_ptr<AddressLoader>>& POOL =
        *new std::vector<std::shared_ptr<AddressLoader>>();

    // Takes the first pooled loader, or makes a new one.
    static std::shared_ptr<AddressLoader> Create();
    // Parks `loader` in the pool; throws std::runtime_error "重复回收！" when it is already there.
    static void Recovery(std::shared_ptr<AddressLoader> loader);

    // Ends this use of the loader: empties the caller's address list, forgets it and the data,
    // detaches every listener (complete, error, then progress), stops a request still running
    // and parks the loader in the pool. The loader must be owned by a shared_ptr (Create gives
    // one); otherwise std::bad_weak_ptr is thrown.
    void Recovery();

    // Starts one request for every address of `urls`, after stopping one still running. The
    // loader keeps `urls` itself, not a copy; Recovery() empties it. Throws std::runtime_error
    // "加载内容未空！" when `urls` is empty.
    // @warning `urls` must outlive the request, or the loader's Recovery().
    void Load(std::vector<std::string>& urls, std::any callBackData = {});

    platform::engine::MulticastDelegate<void(const Assets&, const std::any&)> loaderCompleteHandler;
    platform::engine::MulticastDelegate<void(float)> loaderProgressHandler;
    platform::engine::MulticastDelegate<void(const std::string&)> loaderErrorHandler;

    std::vector<std::string>* __urls = nullptr;
    std::any __callBackData;
    int __loadIndex = 0;

private:
    void OnAssetLoaded(const platform::assets::AssetPtr& asset);
    void OnCompleted(const platform::assets::AsyncOperationHandle& handle);
    void ReleaseRequest();
    static void RegisterResetOnce();

    platform::assets::AsyncOperationHandle request_;
};
