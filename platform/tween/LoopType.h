#pragma once

namespace platform::tween {

// How a repeating tween starts its next cycle: from the start again, or back the way it came
// (ping-pong).
enum class LoopType { Restart, Yoyo };

}  // namespace platform::tween
