#pragma once

#include "platform/engine/Behaviour.h"

class UIBaseWindow;

// The frame an older window sits in; the window stack moves and activates the frame.
class UIWindowPanel : public platform::engine::Behaviour {
public:
    UIBaseWindow* window = nullptr;
};
