#pragma once

#include <string_view>

#include "platform/engine/Color.h"

// Floating prompts: short texts that rise from a point of the screen and vanish.
class INoticeManager {
public:
    virtual ~INoticeManager() = default;
    // `type` 0..8 anchors the prompt in a cell of a 3 x 3 grid of the screen (row by row from
    // the top); any other value centres it on the current touch. `color` and `animationType`
    // are accepted for callers and not used.
    virtual void ShowPrompt(int type, std::string_view data, float time,
                            const platform::engine::Color& color, int animationType) = 0;
};
