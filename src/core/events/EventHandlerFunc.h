#pragma once

#include "platform/engine/Delegate.h"

class UEvent;

// A handler of one typed event. Compares by identity like every delegate of the program.
using EventHandlerFunc = platform::engine::Delegate<void(const UEvent&)>;
