#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace server::http {

// The service's log: one line per event on a stream, as a JSON object or as plain text.
// Thread-safe. Callers pass only what may be kept: never tickets or request bodies.
class ServiceLog {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    ServiceLog(std::ostream& out, bool json) : out_(out), json_(json) {}

    // `level` is info, warning or error; numbers may be passed as text in `numbers`.
    void Write(const std::string& level, const std::string& event, const Fields& fields = {},
               const Fields& numbers = {});

private:
    std::ostream& out_;
    bool json_;
    std::mutex mutex_;
};

}  // namespace server::http
