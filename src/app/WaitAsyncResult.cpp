/*
 * Watches a group of operations without starting them itself. Each keepWaiting() poll reads the
 * members' states afresh: a running member is handled first, then full success, then a member that
 * ended without success. The outcome lands in `state` and `error`, which ToString() reports.
 */
#include "app/WaitAsyncResult.h"

#include <stdexcept>
#include <utility>

namespace {

bool HasFailed(AsyncState state) {
    return state == AsyncState::Failed || state == AsyncState::TimeOut;
}

}  // namespace

WaitAsyncResult::WaitAsyncResult(std::vector<std::shared_ptr<AsyncResult>> waits, Callback onResult)
    : waits(std::move(waits)), onResult(std::move(onResult)) {
    // `this->` is needed here: the parameter of the same name has already been moved from.
    for (const auto& member : this->waits) {
        if (!member) {
            throw std::invalid_argument("WaitAsyncResult: a member is null");
        }
    }
}

std::shared_ptr<AsyncResult> WaitAsyncResult::findRunning() const {
    for (const auto& member : waits) {
        if (member && member->state == AsyncState::Running) {
            return member;
        }
    }
    return nullptr;
}

bool WaitAsyncResult::isAllDone() const {
    for (const auto& member : waits) {
        if (!member || member->state != AsyncState::Success) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<AsyncResult> WaitAsyncResult::findEnded() const {
    for (const auto& member : waits) {
        if (member && (HasFailed(member->state) || member->state == AsyncState::Cancel)) {
            return member;
        }
    }
    return nullptr;
}

bool WaitAsyncResult::keepWaiting() {
    if (const std::shared_ptr<AsyncResult> running = findRunning()) {
        if (onResult) {
            onResult(*running);
        }
        // Checked after the callback, because the callback may have changed the member's state.
        if (HasFailed(running->state)) {
            state = AsyncState::Failed;
            error = running;
        }
    } else if (isAllDone()) {
        state = AsyncState::Success;
    } else if (const std::shared_ptr<AsyncResult> ended = findEnded()) {
        // With members in Success, Running and Failed, the wait goes on until the second one
        // succeeds; only then does this branch take the third as the error.
        state = AsyncState::Failed;
        error = ended;
    }
    return state == AsyncState::Waiting || state == AsyncState::Running;
}

std::string WaitAsyncResult::ToString() const {
    return "[WaitAsyncResult: state=" + std::string(::ToString(state)) +
           " err=" + (error ? error->ToString() : std::string()) + "]";
}
