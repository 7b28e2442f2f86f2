/*
 * Records the game's log messages in a bounded in-memory queue. A single debug sink, added by the
 * first Open, numbers and appends each entry, and a process reset empties the queue and restarts
 * the numbering. Since and Recorded read the same book.
 */
#include "LogBook.h"

#include <algorithm>
#include <deque>

#include "ScenarioError.h"

#include "platform/engine/Process.h"
#include "platform/engine/Time.h"

namespace headless {

namespace {

using platform::engine::LogLevel;

struct Book {
    bool open = false;
    long long recorded = 0;
    std::deque<LogBook::Line> lines;
};

Book& TheBook() {
    static Book* book = [] {
        // Never deleted, so the reset callback and the sink can go on using it. The callback
        // leaves `open` set, which keeps a later Open from adding a second sink.
        auto* created = new Book();
        platform::engine::Process::OnReset([created] {
            created->recorded = 0;
            created->lines.clear();
        });
        return created;
    }();
    return *book;
}

constexpr LogLevel kLevels[] = {LogLevel::Log, LogLevel::Warning, LogLevel::Error};

}  // namespace

void LogBook::Open() {
    Book& book = TheBook();
    if (book.open) {
        return;
    }
    book.open = true;
    // Sinks outlive process resets, so one sink serves every launch of the process.
    platform::engine::Debug::AddSink([](const platform::engine::LogEntry& entry) {
        Book& into = TheBook();
        if (into.lines.size() >= kCapacity) {
            into.lines.pop_front();
        }
        into.lines.push_back(
            {into.recorded++, platform::engine::Time::frameCount(), entry.level, entry.message});
    });
}

long long LogBook::Recorded() {
    return TheBook().recorded;
}

std::vector<LogBook::Line> LogBook::Since(long long sequence) {
    const Book& book = TheBook();
    // Number of the oldest kept line. With 20005 recorded and 20000 kept it is 5: Since(10) skips
    // 5 lines, and Since(0) is clamped to skip none.
    const long long first = book.recorded - static_cast<long long>(book.lines.size());
    const auto skip = static_cast<std::size_t>(std::max(0LL, sequence - first));
    if (skip >= book.lines.size()) {
        return {};
    }
    return {book.lines.begin() + static_cast<std::ptrdiff_t>(skip), book.lines.end()};
}

const char* LogBook::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Log:
            break;
    }
    return "log";
}

const LogLevel* LogBook::ParseLevel(std::string_view name) {
    if (name == "any") {
        return nullptr;
    }
    // The returned pointer refers into the static table, so it stays valid and must not be freed.
    for (const LogLevel& level : kLevels) {
        if (name == LevelName(level)) {
            return &level;
        }
    }
    throw ScenarioError("\"" + std::string(name) +
                        "\" is not a log level (any, log, warning, error)");
}

}  // namespace headless
