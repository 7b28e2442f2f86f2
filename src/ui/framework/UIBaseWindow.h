/*
 * Gives a window its type, a link to the panel around it and empty hooks to override.
 * UIWindowController fills in the first two and calls the hooks as windows open, close and cover
 * each other.
 */
#pragma once

#include "ui/framework/UIType.h"

#include "platform/engine/Behaviour.h"

class UIWindowPanel;

// Base of the older panel-based windows.
class UIBaseWindow : public platform::engine::Behaviour {
public:
    ::UIType UIType() const { return selfUIType; }
    // Must run before the window is moved or closed, because the controller reaches the panel
    // through `uiWindowPanel`.
    void InitUI(::UIType uiType, UIWindowPanel* uiWindow) {
        selfUIType = uiType;
        uiWindowPanel = uiWindow;
    }

    // Coming to the front calls OnWindowEnable, then OnWindowEnter. Being covered by another
    // window calls only OnWindowExit, and closing calls only OnWindwoDisable.
    virtual void OnWindowEnable() {}
    virtual void OnWindwoDisable() {}
    virtual void OnWindowEnter() {}
    virtual void OnWindowExit() {}

    ::UIType selfUIType = ::UIType::UnKnown;
    UIWindowPanel* uiWindowPanel = nullptr;
};
