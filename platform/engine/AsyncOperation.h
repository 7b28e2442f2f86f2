#pragma once

#include <functional>
#include <memory>

#include "platform/engine/MulticastDelegate.h"

namespace platform::engine {

// The progress of an asynchronous scene load. Routines can `co_await` it (pointer, reference
// or shared_ptr): it keeps them waiting until isDone().
//
// Loading advances over a few frames up to progress 0.9. While allowSceneActivation is false
// it holds there; once true, the scene is activated at the end of a following frame, progress
// becomes 1, isDone() turns true and the completed listeners run.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool keepWaiting() const { return !done_; }

    bool allowSceneActivation() const { return allowSceneActivation_; }
    void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }

    // Raised once, when the operation completes.
    MulticastDelegate<void(AsyncOperation&)>& completed() { return completed_; }
    // Adds a completion listener; when already complete, calls it at once instead.
    void OnCompleted(Delegate<void(AsyncOperation&)> listener);

private:
    friend class Engine;

    float progress_ = 0.0f;
    bool done_ = false;
    bool allowSceneActivation_ = true;
    MulticastDelegate<void(AsyncOperation&)> completed_;
};

}  // namespace platform::engine
