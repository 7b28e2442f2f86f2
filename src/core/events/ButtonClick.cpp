/*
 * Ties a button's clicks to a numbered signal and an optional sound. OnEnable finds the button and
 * subscribes OnClick; OnDisable undoes both, so the pair can repeat.
 */
#include "core/events/ButtonClick.h"

#include "platform/engine/AudioSource.h"
#include "platform/engine/Debug.h"
#include "platform/engine/ui/Button.h"
#include "platform/tween/SignalDispatcher.h"

namespace {
using ClickListener = platform::engine::ui::Button::ClickEvent::DelegateType;
}

void ButtonClick::OnEnable() {
    button_ = GetComponent<platform::engine::ui::Button>();
    if (!button_) {
        platform::engine::Debug::LogWarning("ButtonClick on " + name() + " has no Button");
        return;
    }
    button_->onClick().Add(ClickListener::Bind<&ButtonClick::OnClick>(this));
}

void ButtonClick::OnDisable() {
    if (button_) {
        // Binds the same method and object as OnEnable did, which is how the listener to remove is
        // identified.
        button_->onClick().Remove(ClickListener::Bind<&ButtonClick::OnClick>(this));
    }
    button_.reset();
}

void ButtonClick::OnClick() {
    // The signal goes out before the sound; NONE skips the signal but not the sound or the log.
    if (EventId != Events::NONE) {
        platform::tween::SignalDispatcher::Raise(EventId);
    }
    if (clickClip) {
        auto* source = GetComponent<platform::engine::AudioSource>();
        if (source == nullptr) {
            source = gameObject().AddComponent<platform::engine::AudioSource>();
            // Keeps the newly added source from starting by itself; sound comes from PlayOneShot.
            source->SetPlayOnAwake(false);
        }
        source->PlayOneShot(clickClip);
    }
    platform::engine::Debug::Log("button Clicked");
}
