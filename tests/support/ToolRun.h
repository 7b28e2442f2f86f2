#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// What a run of one of the build's content tools printed (output and errors together) and its
// exit status.
struct ToolResult {
    int exitCode = -1;
    std::string output;
};

// Runs `<build>/tools/<tool>` with `arguments` (already quoted for the shell).
inline ToolResult RunTool(const std::string& tool, const std::string& arguments) {
    ToolResult result;
    const std::string command =
        "'" + std::string(WAVESHOT_BINARY_DIR) + "/tools/" + tool + "' " + arguments + " 2>&1";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 512> buffer{};
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            result.output.append(buffer.data(), n);
        }
        const int status = ::pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

// A folder of its own under the system's temporary folder, removed with the object.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(Next()))) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `text` to `relative`, making its folders.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        return file;
    }

private:
    static int Next() {
        static int counter = 0;
        return counter++;
    }
    std::filesystem::path path_;
};
