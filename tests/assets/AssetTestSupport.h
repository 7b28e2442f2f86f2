#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/assets/AssetStore.h"

namespace assettest {

// A fresh asset root under the temp folder, installed as the store's root and removed at the
// end. Files are written by address.
class TempAssetRoot {
public:
    TempAssetRoot() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("waveshot-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        platform::assets::AssetStore::SetRoot(path_.string());
    }
    ~TempAssetRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempAssetRoot(const TempAssetRoot&) = delete;
    TempAssetRoot& operator=(const TempAssetRoot&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void Write(const std::string& address, const std::string& bytes) const {
        const std::filesystem::path file = path_ / address;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // A PNG header of the given size: enough for the store, which reads no pixels.
    static std::string Png(int width, int height) {
        std::string bytes("\x89PNG\r\n\x1a\n", 8);
        bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
        for (int v : {width, height}) {
            bytes += static_cast<char>((v >> 24) & 0xFF);
            bytes += static_cast<char>((v >> 16) & 0xFF);
            bytes += static_cast<char>((v >> 8) & 0xFF);
            bytes += static_cast<char>(v & 0xFF);
        }
        bytes += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
        return bytes;
    }

private:
    std::filesystem::path path_;
};

}  // namespace assettest
