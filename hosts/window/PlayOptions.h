#pragma once

#include <filesystem>
#include <optional>

#include "BattleStart.h"
#include "GameWindow.h"
#include "hosts/headless/HostOptions.h"

namespace window {

// What `waveshot-play` is told on its command line.
struct PlayOptions {
    // The game's options, as for `waveshot run` (profile, service, device id, language, clock).
    headless::HostOptions game;
    GameWindow::Options window;
    // Play this scenario script once the hall is up, then close (unless `stay`).
    std::filesystem::path script;
    // Answer the drive protocol on standard input instead of waiting for a player.
    bool drive = false;
    // Keep the window open for play after the script.
    bool stay = false;
    // Frames at the frame-rate cap in real time; false: each frame as soon as the last one is
    // drawn (tests and measurements).
    bool paced = true;
    // Losing the focus pauses the game as a phone's home button would; false: the game goes on
    // (tests whose windows share one display, where another test's window takes the focus).
    bool pauseWhenUnfocused = true;
    // `battle`: straight into this battle once the hall is up.
    std::optional<BattleStart::Options> battle;
};

}  // namespace window
