/*
 * Holds the simulated screen's size, full-screen flag and orientation in one static object that
 * the getters read and the setters change. No real display is touched.
 */
#include "platform/engine/Screen.h"

#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"

namespace platform::engine {

namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    bool fullScreen = true;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
};

ScreenState& State() {
    // The first use registers the reset hook, exactly once; the hook then assigns a fresh
    // ScreenState over the old one, which restores all four defaults together.
    static ScreenState state = [] {
        Process::OnReset([] { State() = ScreenState{}; });
        return ScreenState{};
    }();
    return state;
}

}  // namespace

int Screen::width() {
    return State().width;
}
int Screen::height() {
    return State().height;
}
bool Screen::fullScreen() {
    return State().fullScreen;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    // Checked before anything is stored, so a refused call such as 0 x 720 leaves size and
    // full-screen flag as they were.
    if (width <= 0 || height <= 0) {
        Debug::LogError("Screen.SetResolution: invalid size " + std::to_string(width) + "x" +
                        std::to_string(height));
        return;
    }
    ScreenState& state = State();
    state.width = width;
    state.height = height;
    state.fullScreen = fullScreen;
}

ScreenOrientation Screen::orientation() {
    return State().orientation;
}
void Screen::SetOrientation(ScreenOrientation orientation) {
    State().orientation = orientation;
}

}  // namespace platform::engine
