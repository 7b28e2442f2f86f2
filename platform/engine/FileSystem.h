#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::engine {

// A file-system operation that failed; the text names the path and the reason.
class FileSystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one door through which the game reaches files. Paths are plain UTF-8 strings.
class FileSystem {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The whole file; throws FileSystemError when it cannot be read.
    static Bytes ReadAllBytes(std::string_view path);
    static std::string ReadAllText(std::string_view path);

    // Writes to a temporary file beside `path`, flushes it to disk and renames it over `path`,
    // so readers see either the old or the new content, never a part. Missing parent folders
    // are created. Throws FileSystemError and leaves `path` untouched on failure.
    static void WriteAllBytesAtomic(std::string_view path, const void* data, std::size_t size);
    static void WriteAllBytesAtomic(std::string_view path, const Bytes& bytes) {
        WriteAllBytesAtomic(path, bytes.data(), bytes.size());
    }
    static void WriteAllTextAtomic(std::string_view path, std::string_view text) {
        WriteAllBytesAtomic(path, text.data(), text.size());
    }

    static bool Exists(std::string_view path);
    static bool IsFile(std::string_view path);
    static bool IsDirectory(std::string_view path);

    // Deletes a file or a folder with everything in it. Returns false when nothing was there.
    static bool Delete(std::string_view path);

    // Names (not paths) of the entries of a folder, sorted. Throws when it is not a folder.
    static std::vector<std::string> ListDirectory(std::string_view path);

    // Creates the folder and any missing parents; an existing folder is fine.
    static void CreateDirectories(std::string_view path);
};

}  // namespace platform::engine
