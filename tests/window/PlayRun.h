#pragma once

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// What a run of a built command printed (standard output and error together) and its status.
struct PlayResult {
    int exitCode = -1;
    std::string output;
};

// A fresh folder under the build's folder for one test's files (kept after the run, so the
// screenshots can be looked at), emptied first.
inline std::filesystem::path TestOutputFolder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::path(WAVESHOT_BINARY_DIR) / "window-test-output" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Runs `command` (a built executable) with `arguments` (quoted for the shell) in `folder`, with
// a per-user data folder of its own and standard input from `input` (empty: none).
inline PlayResult RunIn(const std::filesystem::path& folder, const std::string& command,
                        const std::string& arguments, const std::string& input = {}) {
    static std::atomic<int> counter{0};
    const std::filesystem::path userData =
        std::filesystem::temp_directory_path() /
        ("waveshot-play-user-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(userData);
    const std::filesystem::path inputFile = userData / "input.txt";
    { std::ofstream(inputFile, std::ios::binary) << input; }
    PlayResult result;
    const std::string line = "cd '" + folder.string() + "' && XDG_DATA_HOME='" + userData.string() +
                             "' '" + command + "' " + arguments + " <'" + inputFile.string() +
                             "' 2>&1";
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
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

inline PlayResult RunPlay(const std::filesystem::path& folder, const std::string& arguments,
                          const std::string& input = {}) {
    return RunIn(folder, WAVESHOT_PLAY_COMMAND, "--unpaced " + arguments, input);
}

inline std::string WindowScenario(const std::string& name) {
    return "'" +
           (std::filesystem::path(WAVESHOT_SOURCE_DIR) / "tests/window/scenarios" / name).string() +
           "'";
}
