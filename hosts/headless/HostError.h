#pragma once

#include <stdexcept>

namespace headless {

// The command cannot start as asked: a profile folder that cannot be made or is in use, an
// asset folder that is not there, a bad time or zone. what() says which and why.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace headless
