/*
 * Reads, writes, lists and deletes files and folders by UTF-8 path, and turns failures into
 * FileSystemError with the action, path and reason in its text. Path arguments go through ToPath,
 * and errors through Fail, which does not return. The yes/no queries do not report errors: they
 * answer false. Writes go to a temporary sibling that is renamed over the target, so a reader sees
 * the old content or the new, not a half-written file.
 */
#include "platform/engine/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace platform::engine {

namespace fs = std::filesystem;

namespace {

// The char8_t string makes the path constructor take the bytes as UTF-8 rather than in the
// platform's narrow encoding.
fs::path ToPath(std::string_view path) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
}

[[noreturn]] void Fail(std::string_view what, std::string_view path, std::string_view reason) {
    throw FileSystemError(std::string(what) + " \"" + std::string(path) +
                          "\": " + std::string(reason));
}

void CloseQuietly(int fd) {
    while (::close(fd) != 0 && errno == EINTR) {
    }
}

}  // namespace

FileSystem::Bytes FileSystem::ReadAllBytes(std::string_view path) {
    // A folder opens as a stream on some systems and reports a nonsense size.
    if (IsDirectory(path)) {
        Fail("Cannot read", path, "it is a folder");
    }
    // Binary mode keeps the bytes untranslated, so the size measured below matches what read
    // delivers.
    std::ifstream in(ToPath(path), std::ios::binary);
    if (!in) {
        Fail("Cannot read", path, IsDirectory(path) ? "it is a folder" : "no such file");
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which must be caught before the cast to size_t turns it into a
    // huge allocation.
    if (size < 0) {
        Fail("Cannot read", path, "size unknown");
    }
    in.seekg(0, std::ios::beg);
    Bytes bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and returns an empty vector; a file that shrank since it was
    // measured fails here, because read sets the fail state when it comes up short.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        Fail("Cannot read", path, "read failed");
    }
    return bytes;
}

std::string FileSystem::ReadAllText(std::string_view path) {
    Bytes bytes = ReadAllBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void FileSystem::WriteAllBytesAtomic(std::string_view path, const void* data, std::size_t size) {
    const fs::path target = ToPath(path);
    // A path ending in a slash, such as "saves/", has an empty filename, and so does an empty
    // path.
    if (target.filename().empty()) {
        Fail("Cannot write", path, "not a file path");
    }
    std::error_code error;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), error);
        if (error) {
            Fail("Cannot write", path, error.message());
        }
    }
    // Unique per process and call, so two writers of the same path never share a temp file.
    static std::atomic<unsigned> counter{0};
    // The temporary file sits beside the target so that the rename stays within one file system.
    // For "a.dat", process 812 and counter 0, it is "a.dat.tmp812_0".
    fs::path temp = target;
    temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Fail("Cannot write", path, std::strerror(errno));
    }
    const auto* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    // write may accept fewer bytes than asked: with 100 bytes and a first result of 60, the next
    // call sends 40 from offset 60.
    while (written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // The text is copied before the clean-up, since closing and removing can change errno.
            const std::string reason = std::strerror(errno);
            CloseQuietly(fd);
            fs::remove(temp, error);
            Fail("Cannot write", path, reason);
        }
        written += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so the target name does not come to refer to data the system has
    // yet to write out.
    if (::fsync(fd) != 0) {
        const std::string reason = std::strerror(errno);
        CloseQuietly(fd);
        fs::remove(temp, error);
        Fail("Cannot write", path, reason);
    }
    CloseQuietly(fd);
    fs::rename(temp, target, error);
    if (error) {
        fs::remove(temp, error);
        Fail("Cannot write", path, error.message());
    }
}

bool FileSystem::Exists(std::string_view path) {
    std::error_code error;
    return fs::exists(ToPath(path), error);
}

bool FileSystem::IsFile(std::string_view path) {
    std::error_code error;
    return fs::is_regular_file(ToPath(path), error);
}

bool FileSystem::IsDirectory(std::string_view path) {
    std::error_code error;
    return fs::is_directory(ToPath(path), error);
}

bool FileSystem::Delete(std::string_view path) {
    std::error_code error;
    // Removes a folder with its contents and counts the entries: a folder holding two files gives
    // 3. A missing path gives 0 without an error, hence false.
    const std::uintmax_t removed = fs::remove_all(ToPath(path), error);
    if (error) {
        Fail("Cannot delete", path, error.message());
    }
    return removed > 0;
}

std::vector<std::string> FileSystem::ListDirectory(std::string_view path) {
    std::error_code error;
    fs::directory_iterator it(ToPath(path), error);
    if (error) {
        Fail("Cannot list", path, error.message());
    }
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) {
            Fail("Cannot list", path, error.message());
        }
        const std::u8string name = it->path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    // A failed increment sets the iterator to the end, which leaves the loop, so the error has to
    // be tested here or a partial list would be returned.
    if (error) {
        Fail("Cannot list", path, error.message());
    }
    // Directory order is unspecified; sorting makes it repeatable, by byte value, so "B" comes
    // before "a".
    std::sort(names.begin(), names.end());
    return names;
}

void FileSystem::CreateDirectories(std::string_view path) {
    std::error_code error;
    fs::create_directories(ToPath(path), error);
    if (error) {
        Fail("Cannot create folder", path, error.message());
    }
    if (!fs::is_directory(ToPath(path), error)) {
        Fail("Cannot create folder", path, "a file is in the way");
    }
}

}  // namespace platform::engine
