#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform::engine {

// A sound asset: its name and its length in seconds. Shared by every source that plays it.
class AudioClip {
public:
    AudioClip(std::string name, float lengthSeconds)
        : name_(std::move(name)), length_(lengthSeconds > 0.0f ? lengthSeconds : 0.0f) {}

    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds) {
        return std::make_shared<AudioClip>(std::move(name), lengthSeconds);
    }

    const std::string& name() const { return name_; }
    float length() const { return length_; }

private:
    std::string name_;
    float length_;
};

}  // namespace platform::engine
