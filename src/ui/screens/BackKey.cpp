/*
 * Remembers the frame in which a screen shows and reports an Escape press only in other frames.
 */
#include "ui/screens/BackKey.h"

#include "platform/engine/Input.h"
#include "platform/engine/Time.h"

void BackKey::Arm() {
    shownFrame_ = platform::engine::Time::frameCount();
}

bool BackKey::Pressed() const {
    return platform::engine::Input::GetKeyDown(platform::engine::KeyCode::Escape) &&
           platform::engine::Time::frameCount() != shownFrame_;
}
