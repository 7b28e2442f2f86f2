/*
 * Turns the recorded trace into JSON lines that can span several launches of one run. A live
 * TraceFile feeds log messages into the shared trace, and KeepLaunch moves the current launch's
 * text and drop count into function-local statics, which has to happen before the trace is reset.
 * Lines and Write then join that stored part with the current entries.
 */
#include "TraceFile.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/Trace.h"

namespace headless {

namespace {

const char* LogCategory(platform::engine::LogLevel level) {
    switch (level) {
        case platform::engine::LogLevel::Warning:
            return "log.warning";
        case platform::engine::LogLevel::Error:
            return "log.error";
        case platform::engine::LogLevel::Log:
            break;
    }
    return "log";
}

// The lines of earlier launches of this run; a new TraceFile starts a run.
std::string& EarlierLaunches() {
    // Allocated once and not freed, so the reference stays usable even during static destruction.
    static std::string* lines = new std::string();
    return *lines;
}

std::string CurrentLines() {
    std::string lines;
    for (const auto& entry : platform::engine::Trace::Entries()) {
        const nlohmann::ordered_json line = {
            {"frame", entry.frame}, {"category", entry.category}, {"detail", entry.detail}};
        // Indent -1 keeps an entry on one line, and the replace handler substitutes invalid UTF-8
        // instead of throwing.
        lines += line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        lines += '\n';
    }
    return lines;
}

// Entries the ring dropped in earlier launches, so Write still reports the file incomplete.
long long& EarlierDropped() {
    static long long dropped = 0;
    return dropped;
}

}  // namespace

void TraceFile::KeepLaunch() {
    // Call this once per launch: a second call before the trace resets would store the same
    // entries twice.
    EarlierLaunches() += CurrentLines();
    EarlierDropped() += platform::engine::Trace::Dropped();
}

TraceFile::TraceFile()
    : token_(platform::engine::Debug::AddSink([](const platform::engine::LogEntry& entry) {
          platform::engine::Trace::Record(LogCategory(entry.level), entry.message);
      })) {
    EarlierLaunches().clear();
    EarlierDropped() = 0;
}

void TraceFile::Begin() {
    platform::engine::Trace::SetCapacity(kCapacity);
}

TraceFile::~TraceFile() {
    platform::engine::Debug::RemoveSink(token_);
}

std::string TraceFile::Lines() {
    return EarlierLaunches() + CurrentLines();
}

bool TraceFile::Write(const std::filesystem::path& file, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Flushing here brings out write errors that buffering could hide until the stream closes.
    if (!(out << Lines()) || !out.flush()) {
        error = "cannot write the trace to " + file.string();
        return false;
    }
    // The file is already written at this point; false now means incomplete, not absent.
    if (const long long dropped = EarlierDropped() + platform::engine::Trace::Dropped();
        dropped > 0) {
        error = "the trace file misses its first " + std::to_string(dropped) +
                " entries (more than " + std::to_string(kCapacity) + " were recorded)";
        return false;
    }
    return true;
}

}  // namespace headless
