#pragma once

#include <filesystem>

namespace headless {

// Where the command looks when it is not told.
class HostPaths {
public:
    // The per-user data folder: $XDG_DATA_HOME/waveshot, else ~/.local/share/waveshot. Throws
    // HostError when neither variable gives an absolute folder.
    static std::filesystem::path DefaultProfile();
    // The build's compiled content: <executable folder>/../../assets when that folder exists
    // (the command sits in <build>/hosts/headless), else the folder the build was configured
    // with.
    static std::filesystem::path DefaultAssets();
    // This process's executable (from /proc/self/exe); empty when unknown.
    static std::filesystem::path Executable();
};

}  // namespace headless
