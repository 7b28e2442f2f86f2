#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Letterbox.h"

struct SDL_Window;

namespace window {

// The desktop window with an OpenGL ES 3.0 context (what phones run; Mesa provides it on
// desktops), high-DPI aware, swapping with vsync when the driver offers it.
class GameWindow {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        bool vsync = true;
        std::string title = "Waveshot";
    };

    // Throws WindowError when there is no display or no OpenGL ES 3 context.
    explicit GameWindow(const Options& options);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    SDL_Window* sdl() const { return window_; }
    std::uint32_t id() const;
    // How the stage fits the window now (taken again after every resize).
    const Letterbox& letterbox() const { return letterbox_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    // Reads the window's sizes again; call after a resize or a move between screens.
    void Refit();
    void Present();

    // Writes pixels (RGBA, top row first) as a PNG; throws WindowError naming the file and why.
    static void SavePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba,
                        int width, int height);

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    Letterbox letterbox_;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
};

}  // namespace window
