#pragma once

#include <string_view>

#include "DriverCommand.h"

namespace headless {

// The automation driver's commands, available in scripts and over `waveshot drive` like the
// basic ones: taps at points, touches, typing, selection, element properties, engine-UI
// objects, scenes, time scale, preference values, waits in game time and trace expectations.
// The host's README lists them.
class DriverCommands {
public:
    // Null for a name that is none of them.
    static const DriverCommand* Find(std::string_view name);
};

}  // namespace headless
