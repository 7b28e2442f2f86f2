/*
 * Keeps one process-wide feed pointer behind Slot, whose first use also hooks the process reset so
 * that the pointer returns to null.
 */
#include "online/IPromotionFeed.h"

#include "platform/engine/Process.h"

namespace {

IPromotionFeed*& Slot() {
    static IPromotionFeed* current = nullptr;
    static const bool hooked = [] {
        platform::engine::Process::OnReset([] { current = nullptr; });
        return true;
    }();
    (void)hooked;
    return current;
}

}  // namespace

IPromotionFeed* IPromotionFeed::Current() {
    return Slot();
}

void IPromotionFeed::SetCurrent(IPromotionFeed* feed) {
    Slot() = feed;
}
