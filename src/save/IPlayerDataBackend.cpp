/*
 * Holds the registered backend as a plain pointer it doesn't own, in a function-local static that
 * a process reset sets back to null.
 */
#include "save/IPlayerDataBackend.h"

#include "platform/engine/Process.h"

namespace {

IPlayerDataBackend*& Slot() {
    static IPlayerDataBackend* current = nullptr;
    static const bool hooked = [] {
        platform::engine::Process::OnReset([] { current = nullptr; });
        return true;
    }();
    (void)hooked;
    return current;
}

}  // namespace

IPlayerDataBackend* IPlayerDataBackend::Current() {
    return Slot();
}

void IPlayerDataBackend::SetCurrent(IPlayerDataBackend* backend) {
    Slot() = backend;
}
