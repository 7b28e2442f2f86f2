#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/GameComponents.h"
#include "app/GameScenes.h"

#include "platform/assets/AssetStore.h"

namespace apptest {

// Points the asset store at the build's compiled content (a process reset restores the
// default root).
inline void UseCompiledContent() {
    platform::assets::AssetStore::SetRoot(WAVESHOT_ASSET_DIR);
}

// The game as launched: compiled content, its component types and its scenes.
inline void PrepareGame() {
    UseCompiledContent();
    GameComponents::RegisterAll();
    GameScenes::RegisterAll();
}

// A fresh asset folder, removed at the end, that the asset store reads while it lives.
class TempAssetFolder {
public:
    TempAssetFolder() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("waveshot-app-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        platform::assets::AssetStore::SetRoot(root_.string());
    }
    ~TempAssetFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempAssetFolder(const TempAssetFolder&) = delete;
    TempAssetFolder& operator=(const TempAssetFolder&) = delete;

    // Writes `text` to the file at `relative` (folders are made as needed).
    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace apptest
