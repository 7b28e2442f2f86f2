// Any text as a scenario script: reading it either yields commands or throws ScenarioError,
// never crashes or throws anything else. An error names a line the text has; commands come in
// the order of their lines, each on a line the text has; and a command read again from its own
// text (when that is the line as written, neither cut nor escaped) is the same command.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/IsoTime.h"
#include "hosts/headless/ScenarioCommand.h"
#include "hosts/headless/ScenarioError.h"
#include "hosts/headless/ScenarioScript.h"

namespace {

using headless::ScenarioCommand;

[[noreturn]] void Fail(const char* why, const std::string& detail) {
    std::fprintf(stderr, "scenario_script_fuzz: %s: %.200s\n", why, detail.c_str());
    __builtin_trap();
}

// The lines as the reader meets them: split at line breaks, a last line without one counted,
// the byte-order mark of the first line removed.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        lines.push_back(text.substr(begin, stop - begin));
        begin = stop + 1;
    }
    if (!lines.empty() && lines[0].starts_with("\xEF\xBB\xBF")) {
        lines[0].remove_prefix(3);
    }
    return lines;
}

std::string_view Trimmed(std::string_view line) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!line.empty() && blank(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && blank(line.back())) {
        line.remove_suffix(1);
    }
    return line;
}

bool SameTime(const ScenarioCommand& a, const ScenarioCommand& b) {
    if (a.time.has_value() != b.time.has_value()) {
        return false;
    }
    return !a.time || (headless::IsoTime::Format(a.time->fields) ==
                           headless::IsoTime::Format(b.time->fields) &&
                       a.time->utcOffsetSeconds == b.time->utcOffsetSeconds);
}

bool Same(const ScenarioCommand& a, const ScenarioCommand& b) {
    return a.kind == b.kind && a.text == b.text && a.screen == b.screen && a.subject == b.subject &&
           a.value == b.value && a.number == b.number && a.driver == b.driver && a.args == b.args &&
           a.number2 == b.number2 && a.number3 == b.number3 && SameTime(a, b);
}

// The line number of "fuzz.txt:N: ...", or 0 when the message does not start so.
std::size_t ErrorLine(const std::string& message) {
    static constexpr std::string_view kPrefix = "fuzz.txt:";
    if (!message.starts_with(kPrefix)) {
        return 0;
    }
    std::size_t line = 0;
    const char* first = message.data() + kPrefix.size();
    const char* last = message.data() + message.size();
    const auto [end, error] = std::from_chars(first, last, line);
    return error == std::errc() && end != last && *end == ':' ? line : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = Lines(text);
    std::istringstream in(text);
    std::vector<ScenarioCommand> commands;
    try {
        commands = headless::ScenarioScript::Parse(in, "fuzz.txt");
    } catch (const headless::ScenarioError& error) {
        const std::size_t line = ErrorLine(error.what());
        if (line < 1 || line > lines.size()) {
            Fail("an error that names no line of the text", error.what());
        }
        return 0;
    }
    int previous = 0;
    for (const ScenarioCommand& command : commands) {
        if (command.line <= previous || static_cast<std::size_t>(command.line) > lines.size()) {
            Fail("a command out of line order or past the text", command.text);
        }
        previous = command.line;
        if (Trimmed(lines[static_cast<std::size_t>(command.line) - 1]) != command.text) {
            continue;  // the text was cut or escaped for messages
        }
        try {
            if (!Same(headless::ScenarioScript::ParseLine(command.text), command)) {
                Fail("a command that reads back as another", command.text);
            }
        } catch (const headless::ScenarioError& error) {
            Fail("a command whose own text is refused", command.text + ": " + error.what());
        }
    }
    return 0;
}
