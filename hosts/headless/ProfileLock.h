#pragma once

#include <filesystem>

namespace headless {

// Holds a profile folder for one run: a second run on the same folder would write the same
// preference database behind the first one's back, so it is refused while this lives.
class ProfileLock {
public:
    static constexpr const char* kFileName = "waveshot.lock";

    // Creates the folder when missing. Throws HostError when it cannot be made or another run
    // holds it.
    explicit ProfileLock(const std::filesystem::path& folder);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace headless
