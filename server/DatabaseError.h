#pragma once

#include <stdexcept>

namespace server {

// A storage failure (open, schema, or a statement that the store refused).
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace server
