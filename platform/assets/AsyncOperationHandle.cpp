/*
 * Each method works on one Operation record shared by the copies of a handle, so validity, status,
 * results and the reference count are read from that record at the time of the call. Plain queries
 * answer a neutral value when the handle is invalid, while Completed, OnCompleted and Acquire go
 * through Checked and throw instead. Release drops a reference and passes the record to AssetStore
 * once none are left.
 */
#include "platform/assets/AsyncOperationHandle.h"

#include <sstream>

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/detail/Operation.h"
#include "platform/engine/Debug.h"

namespace platform::assets {

namespace {
const std::vector<AssetPtr> kNoResults;
}

AsyncOperationHandle detail::MakeHandle(std::shared_ptr<Operation> op) {
    return AsyncOperationHandle(std::move(op));
}

// Gives mutable access from a const method, because constness covers the handle's pointer and not
// the operation it shares.
detail::Operation& AsyncOperationHandle::Checked(const char* what) const {
    if (!IsValid()) {
        throw AssetError(std::string("Cannot use ") + what +
                         " of an operation handle that was never started or has been released");
    }
    return *op_;
}

bool AsyncOperationHandle::IsValid() const {
    return op_ && !op_->released;
}

bool AsyncOperationHandle::IsDone() const {
    return IsValid() && op_->done;
}

AsyncOperationStatus AsyncOperationHandle::Status() const {
    return IsValid() ? op_->status : AsyncOperationStatus::None;
}

float AsyncOperationHandle::PercentComplete() const {
    if (!IsValid()) {
        return 0.0f;
    }
    const detail::Operation& op = *op_;
    if (op.done && op.status == AsyncOperationStatus::Succeeded) {
        return 1.0f;
    }
    if (op.kind == detail::OperationKind::Scene) {
        return op.sceneOperation ? op.sceneOperation->progress() : 0.0f;
    }
    // An empty address list must be answered here, since the division below would have a zero
    // divisor.
    if (op.addresses.empty()) {
        return op.done ? 1.0f : 0.0f;
    }
    // The casts keep this from being an integer division: with next at 1 of 4 addresses the result
    // is 0.25, not 0. A failed batch also ends here, as only success returns 1 early.
    return static_cast<float>(op.next) / static_cast<float>(op.addresses.size());
}

std::string AsyncOperationHandle::OperationException() const {
    return IsValid() ? op_->error : std::string();
}

std::string AsyncOperationHandle::DebugName() const {
    // Tests the pointer and not IsValid, so Release can still name an operation that is already
    // released.
    return op_ ? op_->debugName : std::string("(no operation)");
}

std::string AsyncOperationHandle::ToString() const {
    std::ostringstream out;
    out << "[AsyncOperationHandle: " << DebugName();
    if (!IsValid()) {
        out << " invalid]";
        return out.str();
    }
    // The namespace qualifier is needed because the member ToString hides the free function.
    out << " status=" << assets::ToString(op_->status) << " percent=" << PercentComplete();
    if (!op_->error.empty()) {
        out << " error=" << op_->error;
    }
    out << "]";
    return out.str();
}

engine::MulticastDelegate<void(const AsyncOperationHandle&)>& AsyncOperationHandle::Completed()
    const {
    return Checked("the completion list").completed;
}

void AsyncOperationHandle::OnCompleted(CompletedListener listener) const {
    detail::Operation& op = Checked("the completion list");
    // When the operation is done the listener runs inside this call, so callers need their own
    // state ready before subscribing.
    if (op.done) {
        listener(*this);
    } else {
        op.completed.Add(std::move(listener));
    }
}

const std::vector<AssetPtr>& AsyncOperationHandle::Results() const {
    return IsValid() ? op_->results : kNoResults;
}

AssetPtr AsyncOperationHandle::Result() const {
    const auto& results = Results();
    return results.empty() ? nullptr : results.front();
}

engine::GameObject* AsyncOperationHandle::Instance() const {
    return IsValid() ? op_->instance.get() : nullptr;
}

std::string AsyncOperationHandle::SceneName() const {
    return op_ ? op_->sceneName : std::string();
}

std::shared_ptr<engine::AsyncOperation> AsyncOperationHandle::SceneOperation() const {
    return IsValid() ? op_->sceneOperation : nullptr;
}

void AsyncOperationHandle::Acquire() const {
    ++Checked("Acquire").references;
}

void AsyncOperationHandle::Release() const {
    if (!IsValid()) {
        engine::Debug::LogError(
            "Release of an operation handle that was never started or has "
            "already been released: " +
            DebugName());
        return;
    }
    // Copying a handle does not raise the count: two copies without an Acquire share one
    // reference, and the first Release ends the operation for both.
    if (--op_->references > 0) {
        return;
    }
    AssetStore::ReleaseOperation(*op_);
}

int AsyncOperationHandle::ReferenceCount() const {
    return IsValid() ? op_->references : 0;
}

}  // namespace platform::assets
