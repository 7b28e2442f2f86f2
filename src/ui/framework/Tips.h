#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Routine.h"

namespace platform::engine::ui {
class Text;
}

// The older prompt panel: a text that shows for a while, then the panel is destroyed.
class Tips : public platform::engine::Behaviour {
public:
    static constexpr const char* kResource = "UIInterface/Common/Tips";

    // Makes the panel from its resource and shows `content` for `waittingTime` seconds.
    static Tips* Show(const std::string& content, float waittingTime);
    // Lets descriptions of objects name "Tips", "UIWindowPanel" (and the engine's "Text") as
    // components.
    static void RegisterComponentTypes();

    void Awake() override;
    void OnEnable() override;
    void ShowTips(const std::string& content, float waittingTime);

    platform::engine::ui::Text* stringContent = nullptr;

private:
    platform::engine::Routine DestroyAfter(float seconds);
};
