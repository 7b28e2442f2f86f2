#pragma once

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "PlayHost.h"
#include "hosts/headless/ElementPath.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/ScenarioRunner.h"

#include "platform/engine/FrameLoop.h"
#include "platform/uikit/Element.h"

// The game booted in a real window, in this process, up to the hall with the sign-in calendar
// closed: tests feed the window SDL events and read its pixels.
class WindowGameTest : public testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        folder_ =
            std::filesystem::temp_directory_path() /
            ("waveshot-window-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        options_.game.profile = folder_ / "profile";
        options_.game.assets = WAVESHOT_ASSET_DIR;
        options_.game.service = folder_ / "service.db";
        options_.game.language = language;
        options_.paced = false;
        options_.window.vsync = false;
        options_.window.width = windowWidth;
        options_.window.height = windowHeight;
        host_ = std::make_unique<window::PlayHost>(options_, out_, err_);
        // A missing display is a failure here: these tests are built only with the window.
        ASSERT_TRUE(host_->Open()) << err_.str();
        headless::HeadlessHost::Start(options_.game);
        ASSERT_TRUE(headless::HeadlessHost::RunToHall(60.0));
        ASSERT_EQ(headless::HeadlessHost::ShowHall(), "");
        ASSERT_TRUE(
            Play("until-open SEVENDAY_UI 1\n"
                 "until-shown 3/Sign/signPanel/Btn_Close 5\n"
                 "tap 3/Sign/signPanel/Btn_Close\n"
                 "until-closed SEVENDAY_UI 2\n"
                 "wait 1\n"));
    }

    void TearDown() override {
        host_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Runs script lines as `waveshot run` would; false with the reason added to the failure.
    bool Play(const std::string& lines) {
        headless::ScenarioRunner runner(out_);
        std::istringstream in(lines);
        if (!runner.Load(in, "test") || !runner.Run()) {
            ADD_FAILURE() << runner.error();
            return false;
        }
        return true;
    }

    // The window point (what SDL's mouse events carry) of an element's centre.
    SDL_Point CentreOf(const std::string& path) {
        const platform::uikit::Element& element = headless::ElementPath::Resolve(path);
        const platform::engine::Vector2 stage =
            element.LocalToGlobal({element.width() / 2.0f, element.height() / 2.0f});
        return WindowPoint(stage);
    }

    SDL_Point WindowPoint(platform::engine::Vector2 stage) {
        window::GameWindow& window = host_->window();
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window.sdl(), &width, &height);
        const platform::engine::Vector2 pixel = window.letterbox().ToDrawable(stage);
        return {static_cast<int>(pixel.x * width / window.drawableWidth()),
                static_cast<int>(pixel.y * height / window.drawableHeight())};
    }

    void PushMouse(Uint32 type, SDL_Point at) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = host_->window().id();
        event.button.which = 0;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = at.x;
        event.button.y = at.y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    void PushMotion(SDL_Point at) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = host_->window().id();
        event.motion.which = 0;
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = at.x;
        event.motion.y = at.y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // Lets the player's input in and runs frames (the events are read after each frame).
    void PlayFrames(int frames) {
        host_->SetLive(true);
        platform::engine::FrameLoop::Step(frames);
    }

    // Set by a test's constructor to boot differently.
    platform::engine::SystemLanguage language = platform::engine::SystemLanguage::English;
    int windowWidth = 1280;
    int windowHeight = 720;
    window::PlayOptions options_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::unique_ptr<window::PlayHost> host_;
    std::filesystem::path folder_;
};
