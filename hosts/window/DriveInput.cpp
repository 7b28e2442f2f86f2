/*
 * A detached thread moves lines from the stream into a mutex-guarded queue, which Next and
 * finished poll without waiting for input.
 */
#include "DriveInput.h"

#include <thread>

namespace window {

DriveInput::DriveInput(std::istream& in) : lines_(std::make_shared<Lines>()) {
    std::thread([lines = lines_, &in] {
        std::string line;
        while (std::getline(in, line)) {
            // Locked only after getline returns, so a blocked read never holds up the polling
            // side.
            std::lock_guard lock(lines->mutex);
            lines->queue.push_back(std::move(line));
        }
        std::lock_guard lock(lines->mutex);
        lines->ended = true;
    }).detach();
}

DriveInput::~DriveInput() = default;

std::optional<std::string> DriveInput::Next() {
    std::lock_guard lock(lines_->mutex);
    if (lines_->queue.empty()) {
        return std::nullopt;
    }
    std::string line = std::move(lines_->queue.front());
    lines_->queue.pop_front();
    return line;
}

bool DriveInput::finished() {
    std::lock_guard lock(lines_->mutex);
    // Lines may still be queued after the input has ended.
    return lines_->ended && lines_->queue.empty();
}

}  // namespace window
