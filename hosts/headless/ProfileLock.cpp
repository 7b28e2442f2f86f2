/*
 * Guards a profile folder with an exclusive flock on a file inside it, taken in the constructor
 * and given up when the destructor closes the descriptor. The file stays on disk afterwards; only
 * the lock on it counts, not its presence.
 */
#include "ProfileLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "HostError.h"

namespace headless {

ProfileLock::ProfileLock(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw HostError("cannot create the profile folder " + folder.string() + ": " +
                        error.message());
    }
    const std::filesystem::path file = folder / kFileName;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        throw HostError("cannot open " + file.string() + ": " + std::strerror(errno));
    }
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting for it.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as close may change errno. The descriptor is closed here because a
        // constructor that throws never gets its destructor run.
        const int reason = errno;
        ::close(fd_);
        fd_ = -1;
        if (reason == EWOULDBLOCK) {
            throw HostError("the profile " + folder.string() +
                            " is in use by another waveshot run");
        }
        throw HostError("cannot lock " + file.string() + ": " + std::strerror(reason));
    }
}

ProfileLock::~ProfileLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace headless
