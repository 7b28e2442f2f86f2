#pragma once

#include <any>
#include <string>

#include "app/AsyncState.h"

#include "platform/engine/Delegate.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectRef.h"

// One asynchronous operation that a routine can wait on (`co_await *result`): it keeps the
// routine waiting while the state is Waiting or Running. The worker performing the operation
// sets the state, progress and texts, and raises onSuccess itself; this class never does.
class AsyncResult {
public:
    using Callback = platform::engine::Delegate<void(AsyncResult&)>;

    AsyncResult() = default;
    virtual ~AsyncResult() = default;
    AsyncResult(const AsyncResult&) = delete;
    AsyncResult& operator=(const AsyncResult&) = delete;

    virtual bool keepWaiting() {
        return state == AsyncState::Waiting || state == AsyncState::Running;
    }

    // Raises onCancel (if set), then moves to Cancel.
    virtual void Cancel();
    // Cancels first, so onCancel fires on every start; then Running with progress, speed,
    // errorCode and error cleared, then raises onStart (if set).
    virtual void Start();

    // "[AsyncResult: state=<name> progress=<p> message=<m> error=<e> userdata=<text of userData>]"
    virtual std::string ToString() const;

    // The text form of a user value: empty for none, the text itself for strings, the decimal
    // form for numbers, "True"/"False" for booleans, the type's name otherwise.
    static std::string TextOf(const std::any& value);

    int userDataInt = 0;
    std::any userData;
    AsyncState state = AsyncState::Waiting;
    float progress = 0.0f;
    float speed = 0.0f;
    std::string message;
    std::string error;
    int errorCode = 0;
    std::string text;
    std::string text1;
    platform::engine::ObjectRef<platform::engine::Object> objValue;
    Callback onCancel;
    Callback onStart;
    Callback onSuccess;
};
