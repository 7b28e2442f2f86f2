#pragma once

#include <istream>
#include <string>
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
};

}  // namespace headless
