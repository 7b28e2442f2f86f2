/*
 * Steps through a list of operations, one poll at a time. Start() refills the work list;
 * keepWaiting() then starts the front operation, watches its state on later polls and drops it on
 * success. Retry(), Fail() and Cancel() steer the queue by changing its state, which decides what
 * a poll returns.
 */
#include "app/QueueAsyncResult.h"

#include <stdexcept>
#include <utility>

#include "platform/engine/Debug.h"

namespace {

bool IsPending(AsyncState state) {
    return state == AsyncState::Running || state == AsyncState::Waiting ||
           state == AsyncState::Freeze;
}

void RejectNull(const std::vector<std::shared_ptr<AsyncResult>>& operations) {
    for (const auto& operation : operations) {
        if (!operation) {
            throw std::invalid_argument("QueueAsyncResult: an operation is null");
        }
    }
}

}  // namespace

QueueAsyncResult::QueueAsyncResult(std::vector<std::shared_ptr<AsyncResult>> waits,
                                   ResultCallback onResult)
    : all(std::move(waits)), onResult(std::move(onResult)) {
    RejectNull(all);
}

QueueAsyncResult::QueueAsyncResult(std::shared_ptr<AsyncResult> wait, ResultCallback onResult)
    : all{std::move(wait)}, onResult(std::move(onResult)) {
    RejectNull(all);
}

QueueAsyncResult& QueueAsyncResult::Start() {
    state = AsyncState::Running;
    // Copied rather than moved, so `all` stays complete and a later Start() can refill the queue.
    waits = all;
    return *this;
}

void QueueAsyncResult::Cancel() {
    state = AsyncState::Cancel;
}

void QueueAsyncResult::Retry() {
    if (currOp) {
        currOp->Cancel();
    }
    state = AsyncState::Running;
    currOp.reset();
}

void QueueAsyncResult::Fail() {
    state = AsyncState::Failed;
}

bool QueueAsyncResult::keepWaiting() {
    if (!currOp) {
        if (waits.empty()) {
            state = AsyncState::Success;
            return false;
        }
        currOp = waits.front();
        // Held locally: a callback of the operation may clear currOp.
        const std::shared_ptr<AsyncResult> op = currOp;
        op->Start();
    } else {
        // A frozen queue stays pending until Retry(), Fail() or Cancel() is called, which may
        // happen long after the callback has returned.
        if (state != AsyncState::Running) {
            return state == AsyncState::Waiting || state == AsyncState::Freeze;
        }
        const std::shared_ptr<AsyncResult> op = currOp;
        switch (op->state) {
            case AsyncState::Failed:
            case AsyncState::TimeOut:
                platform::engine::Debug::Log(op->ToString());
                if (!onResult) {
                    state = AsyncState::Failed;
                    return false;
                }
                // Set before the callback, because a Retry(), Fail() or Cancel() made inside it
                // must have the last word; set afterwards, Freeze would overwrite that decision.
                state = AsyncState::Freeze;
                onResult(*this, *op);
                break;
            case AsyncState::Success:
                if (!waits.empty()) {
                    waits.erase(waits.begin());
                }
                // The queue stays pending even after its last operation. With one operation, poll
                // 1 starts it, poll 2 sees Success and empties `waits`, and poll 3 returns false.
                currOp.reset();
                break;
            case AsyncState::Running:
                state = AsyncState::Running;
                return true;
            default:
                break;
        }
    }
    return IsPending(state);
}

std::string QueueAsyncResult::ToString() const {
    return "[QueueAsyncResult: state=" + std::string(::ToString(state)) +
           " err=" + (error ? error->ToString() : std::string()) + "]";
}
