#pragma once

#include <filesystem>
#include <functional>

#include "DriverCommand.h"

namespace headless {

// `screenshot FILE`: a PNG of the frame on screen. Only a host with a window can take one; it
// installs the taker, and without one the command fails saying there is no window. A relative
// FILE is taken from the current folder.
class ScreenshotCommand {
public:
    // Writes the last drawn frame to the file; throws ScenarioError with the reason when it
    // cannot.
    using Taker = std::function<void(const std::filesystem::path& file)>;

    static const DriverCommand& Command();
    // The window host's taker; empty to remove it.
    static void SetTaker(Taker taker);
};

}  // namespace headless
