#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Debug.h"

namespace headless {

// The game's log lines as scripts and the drive protocol check them, kept whether or not a trace
// file is written (that one only copies them into the trace). The latest kCapacity lines are
// kept; a process reset (a launch) starts the book afresh.
//
//   LogBook::Open();                    // once, before the game logs what is to be checked
//   for (const LogBook::Line& line : LogBook::Since(0)) { ... }
class LogBook {
public:
    static constexpr std::size_t kCapacity = 20000;

    struct Line {
        // Counted from 0 at the last reset, as Recorded() counts.
        long long sequence = 0;
        int frame = 0;
        platform::engine::LogLevel level = platform::engine::LogLevel::Log;
        std::string message;
    };

    // Starts keeping lines; later calls change nothing.
    static void Open();
    // Lines recorded since the last reset; the sequence number of the next one.
    static long long Recorded();
    // The kept lines numbered `sequence` or later, oldest first.
    static std::vector<Line> Since(long long sequence);

    // "log", "warning", "error": the names scripts and answers use.
    static const char* LevelName(platform::engine::LogLevel level);
    // Null for "any", otherwise the level of a name; ScenarioError for any other name.
    static const platform::engine::LogLevel* ParseLevel(std::string_view name);
};

}  // namespace headless
