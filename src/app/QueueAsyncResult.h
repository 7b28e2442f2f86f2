#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/AsyncResult.h"
#include "app/AsyncState.h"

#include "platform/engine/Delegate.h"

// Runs several asynchronous results one after another, each started when the one before has
// succeeded. A routine waits on it (`co_await *queue`); every poll advances it. An operation
// that fails or times out fails the whole queue, unless onResult is set: then the queue freezes
// and the callback decides with Retry(), Fail() or Cancel().
class QueueAsyncResult {
public:
    using ResultCallback = platform::engine::Delegate<void(QueueAsyncResult&, AsyncResult&)>;
    using Callback = AsyncResult::Callback;

    // Both copy the operations into `all` and leave `waits` empty until Start(). A null
    // operation is refused with std::invalid_argument.
    QueueAsyncResult(std::vector<std::shared_ptr<AsyncResult>> waits, ResultCallback onResult = {});
    QueueAsyncResult(std::shared_ptr<AsyncResult> wait, ResultCallback onResult = {});
    QueueAsyncResult(const QueueAsyncResult&) = delete;
    QueueAsyncResult& operator=(const QueueAsyncResult&) = delete;

    // Running again, with every operation of `all` waiting its turn.
    QueueAsyncResult& Start();
    void Cancel();
    // Cancels the current operation and lets the next poll start it again (it is still first
    // in `waits`).
    void Retry();
    void Fail();

    // One step of the queue; false once it has succeeded, failed or been cancelled.
    bool keepWaiting();

    // "[QueueAsyncResult: state=<name> err=<error's text, empty when none>]"
    std::string ToString() const;

    AsyncState state = AsyncState::Running;
    float progress = 0.0f;
    std::shared_ptr<AsyncResult> error;
    std::shared_ptr<AsyncResult> currOp;
    std::vector<std::shared_ptr<AsyncResult>> all;
    std::vector<std::shared_ptr<AsyncResult>> waits;
    ResultCallback onResult;
    Callback onCancel;
    Callback onStart;
};
