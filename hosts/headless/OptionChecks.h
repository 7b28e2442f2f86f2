#pragma once

#include <CLI/CLI.hpp>

namespace headless {

// Checks of the command's options, on the text as written, before CLI11 converts it: its own
// conversions let "nan", "inf" and an empty text through.
class OptionChecks {
public:
    // The longest game time one option may ask for: a day, a little over five million frames.
    static constexpr double kMaxSeconds = 24.0 * 3600.0;

    // A decimal number of seconds from 0 (above 0 when `positive`) to kMaxSeconds.
    static CLI::Validator Seconds(bool positive);
    // A decimal integer from 0 to 4294967295.
    static CLI::Validator Seed();
    // Where the backend service is: any text but an empty one, which would name no file.
    static CLI::Validator ServiceLocation();
};

}  // namespace headless
