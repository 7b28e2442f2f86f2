#pragma once

#include <deque>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace window {

// Request lines of the drive protocol read on a thread of their own, so the window keeps
// drawing and answering its events while no request is waiting. Lines are handed over in order.
// @warning `in` must outlive the reader thread: a read blocked on a terminal cannot be woken,
// so the thread is let go at destruction and ends with the process (standard input does).
class DriveInput {
public:
    explicit DriveInput(std::istream& in);
    ~DriveInput();
    DriveInput(const DriveInput&) = delete;
    DriveInput& operator=(const DriveInput&) = delete;

    // The next line, if one has arrived.
    std::optional<std::string> Next();
    // The input has ended and every line was taken.
    bool finished();

private:
    // Shared with the reader thread, which may outlive this object.
    struct Lines {
        std::mutex mutex;
        std::deque<std::string> queue;
        bool ended = false;
    };
    std::shared_ptr<Lines> lines_;
};

}  // namespace window
