#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace headless {

// One command of the automation driver beyond the basic script commands: its name, usage,
// how many arguments it takes, a check of them when the script is read (throws ScenarioError),
// and what it does (throws ScenarioError when an expectation fails).
struct DriverCommand {
    const char* name;
    const char* usage;
    std::size_t least;
    std::size_t most;
    void (*check)(const std::vector<std::string>& args);
    void (*run)(const std::vector<std::string>& args, std::ostream& out);
};

}  // namespace headless
