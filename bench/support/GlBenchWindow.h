#pragma once

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace bench {

// A window with a GLES 3 context for the GL benchmarks, made once per
// program: the frame the game asks for (alpha, and depth when the scene needs it), no vsync.
class GlBenchWindow {
public:
    GlBenchWindow(const char* title, int width, int height, bool depth) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            throw std::runtime_error(std::string("no display: ") + SDL_GetError());
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        if (depth) {
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        }
        window_ = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL);
        if (window_ == nullptr) {
            throw std::runtime_error(SDL_GetError());
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr) {
            throw std::runtime_error(SDL_GetError());
        }
        SDL_GL_SetSwapInterval(0);
    }
    GlBenchWindow(const GlBenchWindow&) = delete;
    GlBenchWindow& operator=(const GlBenchWindow&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_GLContext context() const { return context_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

}  // namespace bench
