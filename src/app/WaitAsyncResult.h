#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/AsyncResult.h"
#include "app/AsyncState.h"

#include "platform/engine/Delegate.h"

// Waits for several asynchronous results at once (`co_await *wait`). Each poll hands the first
// running member to onResult; the wait fails with the first member that fails or times out and
// succeeds once every member has succeeded.
//
// A member that ends unsuccessfully (Failed, TimeOut or Cancel) between two polls, never seen
// Running, also fails the wait once no member is running, so a wait never hangs on a member
// that can no longer succeed. Members still Waiting (not started yet) keep the wait pending.
class WaitAsyncResult {
public:
    using Callback = AsyncResult::Callback;

    // A null member is refused with std::invalid_argument.
    WaitAsyncResult(std::vector<std::shared_ptr<AsyncResult>> waits, Callback onResult = {});
    WaitAsyncResult(const WaitAsyncResult&) = delete;
    WaitAsyncResult& operator=(const WaitAsyncResult&) = delete;

    // The first member, in list order, whose state is Running; null when none.
    std::shared_ptr<AsyncResult> findRunning() const;
    // Every member succeeded (true for no members).
    bool isAllDone() const;

    bool keepWaiting();

    // "[WaitAsyncResult: state=<name> err=<failed member's text, empty when none>]"
    std::string ToString() const;

    AsyncState state = AsyncState::Running;
    float progress = 0.0f;
    std::shared_ptr<AsyncResult> error;
    std::vector<std::shared_ptr<AsyncResult>> waits;
    Callback onResult;

private:
    // The first member, in list order, that ended without success; null when none.
    std::shared_ptr<AsyncResult> findEnded() const;
};
