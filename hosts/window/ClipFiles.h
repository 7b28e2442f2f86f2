#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace window {

// The sound files of the asset folder by clip name: a clip named "Sound_Button" plays
// ".../Sound_Button.ogg" or ".wav". When several files carry one name, the first path in sorted
// order wins, so the choice does not depend on the file system's listing order.
class ClipFiles {
public:
    ClipFiles() = default;
    // Walks the folder; a folder that is missing or unreadable gives an empty index.
    explicit ClipFiles(const std::filesystem::path& assets);

    // Empty when no file carries the name.
    std::filesystem::path Find(std::string_view clipName) const;
    std::size_t size() const { return files_.size(); }

private:
    std::map<std::string, std::filesystem::path, std::less<>> files_;
};

}  // namespace window
