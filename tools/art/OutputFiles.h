#pragma once

// Outputs made in memory first and written only once all of them exist, each through a temporary
// file and a rename, so a tool that fails leaves no half-written file behind.

#include <filesystem>
#include <string>
#include <vector>

namespace tools::art {

class OutputFiles {
public:
    void Add(std::filesystem::path path, std::string bytes) {
        outputs_.push_back({std::move(path), std::move(bytes)});
    }
    // Writes every output; throws std::runtime_error naming a file that cannot be written.
    void WriteAll() const;

private:
    struct Output {
        std::filesystem::path path;
        std::string bytes;
    };
    std::vector<Output> outputs_;
};

}  // namespace tools::art
