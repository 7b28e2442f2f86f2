#pragma once

#include <memory>
#include <string_view>

#include "ui/framework/INoticeManager.h"

// Static facade of the prompts; an FGUINoticeManager is made on first use.
class NoticeManager {
public:
    static INoticeManager& impl();
    static void SetImpl(std::unique_ptr<INoticeManager> impl);

    static void ShowPrompt(std::string_view data, float time);
    static void ShowPrompt(int type, std::string_view data, float time,
                           const platform::engine::Color& color, int animationType);
};
