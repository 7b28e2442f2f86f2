/*
 * An exception that keeps the place and the reason as separate values beside the joined message.
 */
#pragma once

// Bad art source or sound description: what() is "<file>:<line>: <reason>".

#include <stdexcept>
#include <string>
#include <utility>

namespace tools::art {

class ArtError : public std::runtime_error {
public:
    // The base class is built before the members, so the message has used file by the time it is
    // moved from.
    ArtError(std::string file, int line, const std::string& reason)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason),
          file_(std::move(file)),
          line_(line),
          reason_(reason) {}
    const std::string& file() const { return file_; }
    int line() const { return line_; }
    const std::string& reason() const { return reason_; }

private:
    std::string file_;
    int line_;
    std::string reason_;
};

}  // namespace tools::art
