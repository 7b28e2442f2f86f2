#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::engine {

enum class LogLevel { Log, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

// The engine's log. Lines go to the installed sinks and, when echo is on, to stderr.
// Tests capture lines with LogCapture.
class Debug {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    // Echo to stderr: off by default so tests stay quiet; the command turns it on.
    static void SetEcho(bool echo, LogLevel minimum = LogLevel::Log);

    // The whole log on or off (a release build of the game turns it off); on after launch.
    static void SetLogEnabled(bool enabled);
    static bool logEnabled();

    // Returns a token for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);

private:
    static void Write(LogLevel level, std::string_view message);
};

// Records every log line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    std::vector<std::string> Messages(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear() { entries_.clear(); }

private:
    int token_;
    std::vector<LogEntry> entries_;
};

}  // namespace platform::engine
