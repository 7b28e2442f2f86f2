#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace headless {

// The run's observable events as JSON lines, one object per event: {"frame":N,"category":C,
// "detail":D}. While it lives, the game's log lines join the trace (categories "log",
// "log.warning", "log.error"), in the order they happen among the other events. Nothing in it
// depends on the wall clock, so the same seed, clock and script give the same file byte for
// byte.
class TraceFile {
public:
    // While a trace file is written the trace keeps this many entries (a million entries are
    // a few hours of play); a run that records more reports the file as incomplete.
    static constexpr std::size_t kCapacity = 1'000'000;

    TraceFile();
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // Makes room for a whole run's trace; call it after the process reset that starts the game.
    static void Begin();
    // Keeps the entries of the launch that ends now (a relaunch resets the trace) for Write.
    static void KeepLaunch();
    // Every trace entry so far, as JSON lines: those kept from earlier launches first.
    static std::string Lines();
    // Writes Lines() to `file`; false with `error` set when it cannot be written.
    static bool Write(const std::filesystem::path& file, std::string& error);

private:
    int token_;
};

}  // namespace headless
