#pragma once

#include <string>

namespace platform::engine {

// A loaded (or loading) scene, by value. Objects made persistent by DontDestroyOnLoad belong
// to the scene named "DontDestroyOnLoad".
class Scene {
public:
    Scene() = default;

    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool IsValid() const { return handle_ != 0; }
    // True while the scene is loaded (the active one, an additive one, or the persistent one).
    bool isLoaded() const;

    bool operator==(const Scene& other) const { return handle_ == other.handle_; }

private:
    friend class Engine;
    Scene(int handle, std::string name) : name_(std::move(name)), handle_(handle) {}

    std::string name_;
    int handle_ = 0;
};

}  // namespace platform::engine
