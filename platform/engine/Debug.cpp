/*
 * Sends each log line to stderr, when echo is on, and then to the sinks in the order they were
 * added. The three public log calls end in Write, which drops the line early when the log is off.
 * LogCapture is a sink tied to an object's lifetime: it registers on construction, stores copies
 * and unregisters on destruction.
 */
#include "platform/engine/Debug.h"

#include <cstdio>
#include <map>

#include "platform/engine/Process.h"

namespace platform::engine {

namespace {

struct DebugState {
    std::map<int, Debug::Sink> sinks;
    // Not restarted by a reset, so a token held across one cannot name a newer sink.
    int nextToken = 1;
    bool echo = false;
    LogLevel echoMinimum = LogLevel::Log;
    bool enabled = true;
};

DebugState& State() {
    static DebugState state;
    static const bool hooked = [] {
        // Captures belong to tests and outlive resets; only the echo setting is process state.
        Process::OnReset([] {
            state.echo = false;
            state.echoMinimum = LogLevel::Log;
            state.enabled = true;
        });
        return true;
    }();
    (void)hooked;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        case LogLevel::Log:
            break;
    }
    return "";
}

}  // namespace

void Debug::Log(std::string_view message) {
    Write(LogLevel::Log, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Debug::SetEcho(bool echo, LogLevel minimum) {
    State().echo = echo;
    State().echoMinimum = minimum;
}

void Debug::SetLogEnabled(bool enabled) {
    State().enabled = enabled;
}

bool Debug::logEnabled() {
    return State().enabled;
}

int Debug::AddSink(Sink sink) {
    auto& state = State();
    const int token = state.nextToken++;
    state.sinks.emplace(token, std::move(sink));
    return token;
}

void Debug::RemoveSink(int token) {
    State().sinks.erase(token);
}

void Debug::Write(LogLevel level, std::string_view message) {
    auto& state = State();
    if (!state.enabled) {
        return;
    }
    const LogEntry entry{level, std::string(message)};
    // Relies on the enum order Log, Warning, Error: a minimum of Warning echoes warnings and
    // errors.
    if (state.echo && level >= state.echoMinimum) {
        std::fprintf(stderr, "%s%s\n", Prefix(level), entry.message.c_str());
    }
    // A sink added by a sink gets this line too: its larger token puts it later in the map.
    for (auto& [token, sink] : state.sinks) {
        sink(entry);
    }
}

// The sink holds this, so the capture must stay at one address.
LogCapture::LogCapture()
    : token_(Debug::AddSink([this](const LogEntry& entry) { entries_.push_back(entry); })) {}

LogCapture::~LogCapture() {
    Debug::RemoveSink(token_);
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& entry : entries_) {
        if (entry.level == level) {
            out.push_back(entry.message);
        }
    }
    return out;
}

// Matches a case-sensitive part of the message, at exactly this level.
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& entry : entries_) {
        if (entry.level == level && entry.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace platform::engine
