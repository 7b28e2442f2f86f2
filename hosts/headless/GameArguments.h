#pragma once

#include <iosfwd>
#include <string>

#include "HostOptions.h"

namespace CLI {
class App;
}

namespace headless {

// What the game-starting commands (`waveshot run`, `drive`, `battle`, `autoplay` and the window
// host) are told on the command line, before it is turned into HostOptions.
struct GameArguments {
    HostOptions options;
    std::string profile;
    std::string assets;
    std::string service;
    std::string language = "English";
    std::string now;

    // The options every command that starts the game takes: profile, assets, service, device
    // id, network, seed, language, clock, zone and the hall's timeout.
    void AddTo(CLI::App* command);
    // Turns the parsed arguments into `options`; false, with "<program>: reason" on `err`, when
    // the default profile folder cannot be found.
    bool Resolve(std::ostream& err, const char* program = "waveshot");
};

}  // namespace headless
