#pragma once

#include <stdexcept>
#include <string>

// A table file that does not match the table format: a hostile or truncated count, length or
// string. The text names the table and the byte offset where reading failed.
class DictFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
