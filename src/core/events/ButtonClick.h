#pragma once

#include <memory>

#include "core/events/Events.h"

#include "platform/engine/AudioClip.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/ObjectRef.h"

namespace platform::engine::ui {
class Button;
}

// A signal button: placed on an engine-UI button, it raises its numbered signal on each click
// while enabled, plays its click sound and logs "button Clicked".
class ButtonClick : public platform::engine::Behaviour {
public:
    Events EventId = Events::NONE;
    // Played as a one-shot on the object's audio source (added when the object has none).
    std::shared_ptr<platform::engine::AudioClip> clickClip;

    void OnEnable() override;
    void OnDisable() override;

    void OnClick();

private:
    // The button listened to since OnEnable; empty while disabled.
    platform::engine::ObjectRef<platform::engine::ui::Button> button_;
};
