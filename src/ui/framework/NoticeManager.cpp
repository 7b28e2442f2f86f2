/*
 * Forwards prompt requests to the one INoticeManager that FacadeImpl holds, which SetImpl can
 * replace. The short ShowPrompt fills in defaults for callers that have only a text and a time.
 */
#include "ui/framework/NoticeManager.h"

#include "ui/framework/FGUINoticeManager.h"
#include "ui/framework/FacadeImpl.h"

using Impl = FacadeImpl<INoticeManager, FGUINoticeManager>;

INoticeManager& NoticeManager::impl() {
    return Impl::Get();
}

void NoticeManager::SetImpl(std::unique_ptr<INoticeManager> impl) {
    Impl::Set(std::move(impl));
}

void NoticeManager::ShowPrompt(std::string_view data, float time) {
    // Type 1 is the middle cell of the grid's top row (row 1 / 3 = 0, column 1 % 3 = 1).
    impl().ShowPrompt(1, data, time, platform::engine::Color::white(), 0);
}

void NoticeManager::ShowPrompt(int type, std::string_view data, float time,
                               const platform::engine::Color& color, int animationType) {
    impl().ShowPrompt(type, data, time, color, animationType);
}
