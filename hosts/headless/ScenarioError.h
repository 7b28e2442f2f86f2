#pragma once

#include <stdexcept>

namespace headless {

// A script line that cannot be read or a command whose expectation failed; what() says what was
// expected and what was found. The runner adds the file, line and command.
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace headless
