#pragma once

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// What a run of the built `waveshot` command printed (standard output and error together) and
// its exit status.
struct CommandResult {
    int exitCode = -1;
    std::string output;
};

// Runs the built command with `arguments` (already quoted for the shell). Each run gets a
// fresh per-user data folder of its own, so a run never meets the service database another
// test (or the developer's own play) left in the real one; a test that wants runs to share a
// service passes --service.
inline CommandResult RunWaveshot(const std::string& arguments) {
    static std::atomic<int> counter{0};
    const std::filesystem::path userData =
        std::filesystem::temp_directory_path() /
        ("waveshot-user-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(userData);
    CommandResult result;
    const std::string command = "XDG_DATA_HOME='" + userData.string() + "' '" +
                                std::string(WAVESHOT_COMMAND) + "' " + arguments + " 2>&1";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 512> buffer{};
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            result.output.append(buffer.data(), n);
        }
        const int status = ::pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(userData, ignored);
    return result;
}
