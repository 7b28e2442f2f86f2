#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/Object.h"
#include "platform/engine/ObjectRef.h"
#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"

namespace platform::tween::detail {

// The state behind a Tween handle; only the tween manager advances it.
struct TweenData {
    std::uint64_t id = 0;
    // Sets the value for an eased fraction (0 at the start value, 1 at the end value).
    std::function<void(float)> apply;

    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::Linear;
    int loops = 1;  // cycles in all; -1 repeats without end
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;

    const void* target = nullptr;
    bool linked = false;
    engine::ObjectRef<engine::Object> link;

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;

    // Progress
    double delayed = 0.0;   // seconds of delay already waited
    double position = 0.0;  // seconds into the current cycle
    int completedLoops = 0;
    bool started = false;
    bool paused = false;
    bool finished = false;  // completed or killed; removed at the end of the pass
    int createdFrame = 0;
};

}  // namespace platform::tween::detail
