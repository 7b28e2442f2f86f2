#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "ScenarioCommand.h"

namespace headless {

// Reads a scenario script: one command per line; blank lines and lines whose first non-blank
// character is '#' are skipped. Arguments are separated by blanks; an argument with blanks is
// written in double quotes (\" and \\ inside). The last argument of expect-text and
// expect-pref is the rest of the line, or one quoted text ("" for an empty one).
class ScenarioScript {
public:
    // The whole script, checked before anything runs: throws ScenarioError
    // ("<name>:<line>: <what is wrong>") at the first line that is not a known command with
    // valid arguments.
    static std::vector<ScenarioCommand> Parse(std::istream& in, const std::string& name);
    // One line (tests, and the parser itself); throws ScenarioError without the location.
    static ScenarioCommand ParseLine(const std::string& line);
    // The command names, for error messages and help.
    static const char* CommandList();
    // Text of a script or of the game as it goes into a message: control bytes as \xNN (a NUL
    // would end the message early), and a text longer than `longest` bytes cut at a character
    // boundary with its size noted, so one huge line does not become a huge error.
    static std::string Shown(std::string_view text, std::size_t longest = 80);
};

}  // namespace headless
