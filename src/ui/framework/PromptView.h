#pragma once

#include <memory>
#include <string_view>

#include "ui/generated/Common/UI_Tips.h"

#include "platform/engine/Color.h"
#include "platform/uikit/Component.h"

class PromptAnimation;

// One floating prompt: a "Tips" component of the "Common" package, moved by its animation.
class PromptView : public platform::uikit::Component {
public:
    static std::shared_ptr<PromptView> Create();

    void Start(std::string_view data, float time, const platform::engine::Color& color,
               int animationType);
    // Leaves its layer and goes back to the pool.
    void AnimationEnd();

    std::shared_ptr<Common::UI_Tips> view;
    PromptAnimation* controller = nullptr;
};
