/*
 * Indexes the sound files under the asset folder by file name without extension. The constructor
 * walks, sorts and files them once; Find then only looks in that map and never touches the disk.
 */
#include "ClipFiles.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace window {

namespace {

// The extension is lowercased first, so "A.OGG" counts too.
bool IsSoundFile(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ogg" || extension == ".wav";
}

}  // namespace

ClipFiles::ClipFiles(const std::filesystem::path& assets) {
    std::error_code error;
    std::vector<std::filesystem::path> found;
    // The calls that take `error` don't throw; a failed step ends the walk, and the files found
    // before it are still indexed.
    for (auto it = std::filesystem::recursive_directory_iterator(assets, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error) && IsSoundFile(it->path())) {
            found.push_back(it->path());
        }
    }
    std::sort(found.begin(), found.end());
    for (const std::filesystem::path& file : found) {
        files_.emplace(file.stem().string(), file);  // keeps the first of a name
    }
}

std::filesystem::path ClipFiles::Find(std::string_view clipName) const {
    const auto it = files_.find(clipName);
    return it == files_.end() ? std::filesystem::path() : it->second;
}

}  // namespace window
