#pragma once

namespace headless {

// What `waveshot` tells its caller; the host's README lists them.
struct ExitStatus {
    // The run did what it was asked.
    static constexpr int kOk = 0;
    // The run could not start, its start-up failed, the script failed or the game threw.
    static constexpr int kFailed = 1;
    // The command line is wrong: an unknown option, a missing or bad value.
    static constexpr int kUsage = 2;
};

}  // namespace headless
