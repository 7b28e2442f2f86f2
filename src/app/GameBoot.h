#pragma once

#include <string>

#include "platform/engine/SystemLanguage.h"

// Boots the game the way a device launches it, for hosts without a display.
//
//   platform::engine::Process::Reset();          // the host's choice: a fresh process
//   ... set the preference store, clock, seed ...  // the host's own settings
//   GameBoot::Options options;
//   options.assetRoot = WAVESHOT_ASSET_DIR;
//   options.language = platform::engine::SystemLanguage::Japanese;
//   GameBoot::Result result = GameBoot::Launch(options);
//   if (!result.hallOpened) { ... start-up halted: see the error log ... }
//
// Launch registers the scenes and component types, points the asset store at the content,
// sets the device language, loads the first scene ("Splash") and steps frames until the hall
// has been requested (GameBoot::HallOpened) or `maxFrames` frames have run. The run is
// deterministic: frames advance the host's fixed step (platform::engine::FrameLoop). The
// objects stay alive afterwards, so the host can go on stepping frames or driving screens.
class GameBoot {
public:
    struct Options {
        // The compiled content folder; empty keeps the asset store's current root.
        std::string assetRoot;
        platform::engine::SystemLanguage language = platform::engine::SystemLanguage::English;
        // Bounds the run; the hall normally opens a little over 5 game seconds after the
        // "Start" scene, about 10.3 game seconds after launch (two bars of at least 5 s).
        int maxFrames = 60 * 60;
    };

    struct Result {
        bool hallOpened = false;
        // Frames stepped by this call.
        int frames = 0;
        // Game time when the call returned.
        double gameTime = 0.0;
    };

    // Registers, configures and asks for the first scene without stepping a frame.
    static void Prepare(const Options& options);
    // Prepare, then steps frames until HallOpened or options.maxFrames.
    static Result Launch(const Options& options);
    // Whether the hall screen has been asked open (it stays true while the hall is open).
    static bool HallOpened();
};
