#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/AsyncOperationStatus.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/MulticastDelegate.h"

namespace platform::engine {
class GameObject;
}

namespace platform::assets {

class AsyncOperationHandle;

namespace detail {
struct Operation;
AsyncOperationHandle MakeHandle(std::shared_ptr<Operation> op);
}  // namespace detail

using CompletedListener = engine::Delegate<void(const AsyncOperationHandle&)>;

// A running or finished operation of the asset store (a batch of assets, one asset, an
// instantiation or a scene load). Copies refer to the same operation. The operation holds one
// reference when it starts; Acquire adds one and Release drops one. When the last is dropped
// the operation is released: loading stops, no callback runs any more, the assets only it
// held leave the store, an instantiated object is destroyed, and every copy turns invalid.
//
// Routines can `co_await` a handle: they resume once it is done.
class AsyncOperationHandle {
public:
    AsyncOperationHandle() = default;

    // True from the start of the operation until it is released.
    bool IsValid() const;
    bool IsDone() const;
    bool keepWaiting() const { return IsValid() && !IsDone(); }
    AsyncOperationStatus Status() const;
    // 0..1: the fraction of assets delivered, or the scene load's progress.
    float PercentComplete() const;
    // Why the operation failed, naming the address; empty otherwise.
    std::string OperationException() const;
    // What the operation loads, for logs ("LoadAssets(Assets/a.txt, Assets/b.txt)").
    std::string DebugName() const;
    // "[AsyncOperationHandle: <debug name> status=<status> percent=<p> error=<text>]".
    std::string ToString() const;

    // Raised once, when the operation ends (succeeded or failed); never after a release.
    // Throws AssetError on a handle that was never started or has been released.
    engine::MulticastDelegate<void(const AsyncOperationHandle&)>& Completed() const;
    // Adds a completion listener; when already done, calls it at once instead.
    void OnCompleted(CompletedListener listener) const;

    // The loaded assets, in the order they arrived (empty until success and after a failure:
    // a failed batch gives no partial result).
    const std::vector<AssetPtr>& Results() const;
    // The first result, or null.
    AssetPtr Result() const;
    // An instantiation's object, or null (before it exists or once it is destroyed).
    engine::GameObject* Instance() const;
    // A scene load: the scene's name, and the engine's load once it has started (null before).
    std::string SceneName() const;
    std::shared_ptr<engine::AsyncOperation> SceneOperation() const;

    void Acquire() const;
    // Logs an error (and changes nothing) when the handle is already invalid.
    void Release() const;
    int ReferenceCount() const;

    bool operator==(const AsyncOperationHandle& other) const { return op_ == other.op_; }

private:
    friend AsyncOperationHandle detail::MakeHandle(std::shared_ptr<detail::Operation> op);
    explicit AsyncOperationHandle(std::shared_ptr<detail::Operation> op) : op_(std::move(op)) {}
    detail::Operation& Checked(const char* what) const;

    std::shared_ptr<detail::Operation> op_;
};

}  // namespace platform::assets
