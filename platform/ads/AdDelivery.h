#pragma once

#include <cstddef>
#include <functional>

namespace platform::ads {

// Delivers the advertising services' answers on the main thread, in a later frame, the way the
// services' client libraries do: never inside the call that caused them. An answer posted with a
// delay arrives in the first frame at least that many unscaled seconds later; answers due in the
// same frame arrive in the order they were posted. A process reset drops everything pending.
class AdDelivery {
public:
    static void Post(double delaySeconds, std::function<void()> answer);
    static std::size_t Pending();
    // Delivers what is due; the delivery's own engine routine calls it once per frame.
    static void Tick();
};

}  // namespace platform::ads
