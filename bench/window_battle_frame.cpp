// A busy level-20 battle's frame in the window at 1280 x 720, all figures from one run: the CPU
// time of the draw submission (the HUD, the screens and the 3D scene built and handed to GL),
// draw calls, heap allocations in a steady frame, frames per second (the game's step, the
// submission and the wait for the picture, as under Mesa's software rasterizer in CI), and the
// game logic's share of the frame, with the draw time as a multiple of the logic's step.
// Then how the HUD's drawing grows with its objects: the HUD as it is, and 10 and 100 times its
// texts and images (copies of its top bar and status rows).
//
// Usage: window_battle_frame [FRAMES]   (under a display; CI: xvfb-run with
//        LIBGL_ALWAYS_SOFTWARE=1)

#include <GLES3/gl3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "BattleStart.h"
#include "FrameDrawer.h"
#include "GameWindow.h"
#include "HudDrawer.h"
#include "bench/support/AllocationCounter.h"
#include "hosts/headless/HeadlessHost.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/render/RecordingRenderer.h"
#include "platform/render/gles/GlesSceneRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::engine::FrameLoop;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void EnterBusyBattle() {
    std::ostringstream err;
    if (!window::BattleStart::Enter({"ChooseMapBtn3", 20, "aim"}, err)) {
        std::cerr << err.str();
        std::exit(1);
    }
    FrameLoop::RunFor(6.0);  // the first waves are out and fighting
}

// `count` more labelled panels on the HUD, like its own buttons with their counts.
void GrowHud(int count) {
    platform::engine::GameObject* hud = platform::engine::GameObject::Find("BattleHud");
    for (int i = 0; i < count && hud != nullptr; ++i) {
        auto* panel = platform::engine::GameObject::Create("Panel", hud);
        panel->AddComponent<platform::engine::ui::RectTransform>(
            platform::engine::Vector2{static_cast<float>(i % 20) * 60.0f - 600.0f,
                                      static_cast<float>(i / 20 % 12) * 60.0f - 330.0f},
            platform::engine::Vector2{50.0f, 50.0f});
        panel->AddComponent<platform::engine::ui::Image>("hp_bg");
        auto* count = platform::engine::GameObject::Create("Count", panel);
        count->AddComponent<platform::engine::ui::RectTransform>(
            platform::engine::Vector2{}, platform::engine::Vector2{50.0f, 20.0f});
        count->AddComponent<platform::engine::ui::Text>(std::to_string(i));
    }
}

// The measured frame count: a whole number from 1 to 100,000, nothing else.
bool ParseFrames(std::string_view text, int& frames) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 100000) {
        return false;
    }
    frames = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    if (argc > 2 || (argc == 2 && !ParseFrames(argv[1], frames))) {
        std::cerr << "usage: window_battle_frame [FRAMES]   (a whole number of frames, 1 to "
                     "100000; default 300)\n";
        return 2;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("window-battle-frame-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    window::GameWindow::Options windowOptions;
    windowOptions.vsync = false;
    window::GameWindow gameWindow(windowOptions);
    window::FrameDrawer drawer(gameWindow);

    headless::HostOptions game;
    game.profile = folder / "profile";
    game.assets = WAVESHOT_ASSET_DIR;
    game.service = folder / "service.db";
    headless::HeadlessHost::Start(game);
    if (!headless::HeadlessHost::RunToHall(60.0)) {
        std::cerr << "the game did not reach the hall\n";
        return 1;
    }
    EnterBusyBattle();
    for (int i = 0; i < 30; ++i) {  // pictures and buffers made once
        FrameLoop::Step();
        drawer.Draw();
        gameWindow.Present();
    }

    double stepSeconds = 0.0;
    double drawSeconds = 0.0;
    double finishSeconds = 0.0;
    double frameSeconds = 0.0;
    std::uint64_t allocations = 0;
    window::FrameDrawer::Timings parts;
    long drawCalls = 0;
    long sceneCalls = 0;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        FrameLoop::Step();
        const auto stepped = Clock::now();
        const std::uint64_t before = benchsupport::AllocationCount();
        drawer.Draw();
        allocations += benchsupport::AllocationCount() - before;
        const auto drawn = Clock::now();
        glFinish();  // the rasterizer's part
        gameWindow.Present();
        const auto shown = Clock::now();
        stepSeconds += Seconds(start, stepped);
        drawSeconds += Seconds(stepped, drawn);
        finishSeconds += Seconds(drawn, shown);
        frameSeconds += Seconds(start, shown);
        drawCalls += drawer.renderer().lastFrameStats().drawCalls;
        parts.hud += drawer.lastTimings().hud;
        parts.screens += drawer.lastTimings().screens;
        parts.submit += drawer.lastTimings().submit;
        parts.scene += drawer.lastTimings().scene;
        sceneCalls += drawer.sceneStats().drawCalls;
    }
    const double n = frames;
    std::printf("busy level-20 battle frame at 1280x720, %d frames\n", frames);
    std::printf("%-34s %10s %10s\n", "", "measured", "goal");
    std::printf("%-34s %10.3f %10s\n", "draw submission, CPU ms", 1e3 * drawSeconds / n, "<= 2");
    std::printf("%-34s %10.3f %10s\n", "  HUD built", 1e3 * parts.hud / n, "");
    std::printf("%-34s %10.3f %10s\n", "  screens built", 1e3 * parts.screens / n, "");
    std::printf("%-34s %10.3f %10s\n", "  2D submitted to GL", 1e3 * parts.submit / n, "");
    std::printf("%-34s %10.3f %10s\n", "  scene built and submitted", 1e3 * parts.scene / n, "");
    std::printf("%-34s %10.1f %10s\n", "draw calls (2D + scene)", (drawCalls + sceneCalls) / n,
                "<= 150");
    std::printf("%-34s %10.1f %10s\n", "  of which the scene", sceneCalls / n, "");
    std::printf("%-34s %10.2f %10s\n", "heap allocations per frame", allocations / n, "0");
    std::printf("%-34s %10.1f %10s\n", "frames per second", n / frameSeconds, ">= 30");
    std::printf("%-34s %10.3f %10s\n", "game logic step, ms", 1e3 * stepSeconds / n, "");
    std::printf("%-34s %10.3f %10s\n", "rasterizer and swap, ms", 1e3 * finishSeconds / n, "");
    std::printf("%-34s %9.1f%% %10s\n", "game logic's share of the frame",
                100.0 * stepSeconds / frameSeconds, "");
    std::printf("%-34s %10.2f %10s\n", "draw submission / game logic", drawSeconds / stepSeconds,
                "");

    // The HUD alone through a recording renderer, as its objects grow.
    std::printf("\nHUD drawing as its objects grow (recording renderer)\n");
    std::printf("%-8s %10s %12s %14s %12s\n", "HUD", "objects", "us/frame", "us per object",
                "allocations");
    int base = 0;
    int added = 0;
    for (const int times : {1, 10, 100}) {
        // Each panel is two drawn objects.
        const int wanted = base * (times - 1) / 2;
        GrowHud(wanted - added);
        added = wanted;
        platform::render::RecordingRenderer recorder;
        recorder.SetRecording(false);
        window::HudDrawer hud(recorder);
        const int repeats = 200;
        double seconds = 0.0;
        std::uint64_t hudAllocations = 0;
        for (int i = 0; i < repeats; ++i) {
            recorder.BeginFrame(1280, 720, platform::engine::Color::clear());
            const std::uint64_t before = benchsupport::AllocationCount();
            const auto start = Clock::now();
            hud.Draw();
            seconds += Seconds(start, Clock::now());
            // The first frame makes the drawer's pictures and its reused list.
            hudAllocations += i == 0 ? 0 : benchsupport::AllocationCount() - before;
            recorder.EndFrame();
        }
        const double us = 1e6 * seconds / repeats;
        base = base == 0 ? hud.objectsDrawn() : base;
        std::printf("%-8s %10d %12.1f %14.3f %12.2f\n", (std::to_string(times) + "x").c_str(),
                    hud.objectsDrawn(), us, us / std::max(1, hud.objectsDrawn()),
                    static_cast<double>(hudAllocations) / (repeats - 1));
    }
    std::filesystem::remove_all(folder);
    return 0;
}
