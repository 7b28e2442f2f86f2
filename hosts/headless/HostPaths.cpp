/*
 * Works out default folders from the process's environment and its own location. The profile comes
 * from the first usable variable, and having none is an error; the asset lookup instead falls
 * through to a fixed path, which may not exist.
 */
#include "HostPaths.h"

#include <cstdlib>

#include "HostError.h"

namespace headless {

namespace {

std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and one set to an empty text count the same, so the caller moves on to its
    // next choice.
    if (value == nullptr || *value == '\0') {
        return {};
    }
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::filesystem::path HostPaths::DefaultProfile() {
    // The XDG rule: a relative value is invalid and is ignored.
    if (auto data = AbsoluteFromEnvironment("XDG_DATA_HOME"); !data.empty()) {
        return data / "waveshot";
    }
    if (auto home = AbsoluteFromEnvironment("HOME"); !home.empty()) {
        return home / ".local" / "share" / "waveshot";
    }
    throw HostError(
        "no per-user data folder (neither XDG_DATA_HOME nor HOME is set): pass --profile");
}

std::filesystem::path HostPaths::DefaultAssets() {
    const std::filesystem::path exe = Executable();
    if (!exe.empty()) {
        // For /b/hosts/headless/waveshot this is /b/hosts/headless/../../assets, which normalises
        // to /b/assets.
        const std::filesystem::path beside = exe.parent_path() / ".." / ".." / "assets";
        std::error_code error;
        if (std::filesystem::is_directory(beside, error)) {
            return beside.lexically_normal();
        }
    }
#ifdef WAVESHOT_ASSET_DIR
    return WAVESHOT_ASSET_DIR;
#else
    return "assets";
#endif
}

std::filesystem::path HostPaths::Executable() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe;
}

}  // namespace headless
