#pragma once

#include <memory>

#include "platform/engine/Process.h"

// The implementation behind a static facade: made as `Default` on first use, replaceable, and
// dropped by a process reset. One slot per Interface type.
template <typename Interface, typename Default>
class FacadeImpl {
public:
    static Interface& Get() {
        auto& slot = Slot();
        if (!slot) {
            slot = std::make_unique<Default>();
        }
        return *slot;
    }
    static void Set(std::unique_ptr<Interface> impl) { Slot() = std::move(impl); }

private:
    static std::unique_ptr<Interface>& Slot() {
        static std::unique_ptr<Interface> slot;
        static const bool registered = [] {
            platform::engine::Process::OnReset([] { Slot().reset(); });
            return true;
        }();
        (void)registered;
        return slot;
    }
};
