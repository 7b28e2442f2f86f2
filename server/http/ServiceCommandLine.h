#pragma once

#include <optional>
#include <ostream>

#include "server/http/ServiceConfig.h"

namespace server::http {

// The command line of `waveshot-service`.
class ServiceCommandLine {
public:
    // The configuration, or the exit status when the command is done already (--help and
    // --version: 0, a refused command line: 2, with the reason on `err`).
    struct Parsed {
        std::optional<ServiceConfig> config;
        int exitStatus = 0;
    };
    static Parsed Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
};

}  // namespace server::http
