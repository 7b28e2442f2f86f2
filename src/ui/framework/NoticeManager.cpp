#include "ui/framework/NoticeManager.h"

#include "ui/framework/FGUINoticeManager.h"

#include "platform/engine/Process.h"

namespace {

std::unique_ptr<INoticeManager>& Slot() {
    static std::unique_ptr<INoticeManager> slot;
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { Slot().reset(); });
        return true;
    }();
    (void)registered;
    return slot;
}

}  // namespace

INoticeManager& NoticeManager::impl() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<FGUINoticeManager>();
    }
    return *slot;
}

void NoticeManager::SetImpl(std::unique_ptr<INoticeManager> impl) {
    Slot() = std::move(impl);
}

void NoticeManager::ShowPrompt(std::string_view data, float time) {
    impl().ShowPrompt(1, data, time, platform::engine::Color::white(), 0);
}

void NoticeManager::ShowPrompt(int type, std::string_view data, float time,
                               const platform::engine::Color& color, int animationType) {
    impl().ShowPrompt(type, data, time, color, animationType);
}
