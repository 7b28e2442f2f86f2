#pragma once

namespace platform::engine {

enum class ScreenOrientation {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation
};

// The device screen: size in pixels and orientation. Defaults (also after a reset): 1280 x 720,
// landscape-left, full screen. Setting a portrait orientation does not swap the size: the host
// sets both, as a device rotating would report them.
class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width();
    static int height();
    static bool fullScreen();
    // Non-positive sizes are refused with an error log.
    static void SetResolution(int width, int height, bool fullScreen);

    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);
};

}  // namespace platform::engine
