#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "IsoTime.h"

#include "platform/engine/Random.h"
#include "platform/engine/SystemLanguage.h"

namespace headless {

// What `waveshot run` is told on its command line.
struct HostOptions {
    // The player's folder: the preference database and the game's own files.
    std::filesystem::path profile;
    // The compiled content folder.
    std::filesystem::path assets;
    // The backend service's database; empty for the one shared by every profile.
    std::filesystem::path service;
    // For an https service: the authorities its certificate is checked against instead of the
    // system's.
    std::filesystem::path serviceCa;
    // The device identifier the backend login uses; empty for the profile's own.
    std::string deviceId;
    // Whether the device has a network connection at launch (scripts can change it).
    bool network = true;
    std::uint32_t seed = static_cast<std::uint32_t>(platform::engine::Random::kDefaultSeed);
    platform::engine::SystemLanguage language = platform::engine::SystemLanguage::English;
    // The device clock at launch: unset keeps the engine's fixed default start, so runs repeat.
    std::optional<IsoTime> now;
    // POSIX TZ rule of the device's zone.
    std::string timeZone = "UTC0";
    // A scenario script to play once the hall has opened.
    std::filesystem::path script;
    // Where the run writes its trace as JSON lines; empty for none.
    std::filesystem::path traceFile;
    // Game seconds to go on running after the hall (and the script).
    double seconds = 0.0;
    // Game seconds of start-up after which the run gives up waiting for the hall.
    double hallTimeout = 60.0;
    // Real seconds per frame.
    double frameDelta = 1.0 / 60.0;
    // `run` calls it once the hall is up and the script and the extra seconds are over, before
    // the summary (the window host keeps its window open there); none by default.
    std::function<void()> afterScript;
};

}  // namespace headless
