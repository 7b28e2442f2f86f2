/*
 * Turns resource names without extensions into shared asset objects, reading files under the asset
 * root's resource folder on demand. Single and bulk loads both end in LoadFile, which looks in a
 * process-wide cache of weak references before it reads and parses, so they hand out the same
 * object for the same file. Names pass through AssetStore::PathOf before the disk is touched. The
 * cache is keyed by the path relative to the folder, so callers must build that path in one
 * consistent form.
 */
#include "platform/assets/Resources.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/PrefabDescription.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Process.h"

namespace platform::assets {

namespace {

using engine::FileSystem;

constexpr std::string_view kFolder = "Resources";

// Together with std::equal_to<>, is_transparent allows lookups by string_view without building a
// std::string. Hashing goes through string_view for both key types, so equal text gives equal
// hashes.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Loaded resources by their file path under the folder ("Music/Music_InGame.clip"); weak, so a
// resource nobody holds is read again next time.
std::unordered_map<std::string, std::weak_ptr<const Asset>, StringHash, std::equal_to<>>& Cache() {
    static std::unordered_map<std::string, std::weak_ptr<const Asset>, StringHash, std::equal_to<>>
        cache;
    // The static initializer runs once, on the first call, so the reset hook is registered a
    // single time. Clearing drops weak references only: assets held elsewhere stay alive, but a
    // later load creates a new object.
    static const bool registered = [] {
        engine::Process::OnReset([] { cache.clear(); });
        return true;
    }();
    (void)registered;
    return cache;
}

// Cuts at the last dot, so "a.b.clip" gives "a.b". A leading dot is part of the name: ".clip"
// stays ".clip".
std::string StemOf(std::string_view file) {
    const std::size_t dot = file.find_last_of('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot));
}

// Gives the extension with its dot in lower case, so "Theme.CLIP" yields ".clip". Just ASCII
// letters are folded, which keeps the result independent of the locale.
std::string ExtensionOf(std::string_view file) {
    const std::size_t dot = file.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    std::string extension(file.substr(dot));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

// `relative` is a checked file path under the folder, with its extension.
AssetPtr LoadFile(const std::string& relative) {
    auto& cache = Cache();
    if (const auto found = cache.find(relative); found != cache.end()) {
        // An entry whose asset has died locks to null; the file is then read again and the entry
        // overwritten below.
        if (AssetPtr alive = found->second.lock()) {
            return alive;
        }
    }
    const std::string address = std::string(kFolder) + "/" + relative;
    FileSystem::Bytes bytes;
    try {
        bytes = FileSystem::ReadAllBytes(AssetStore::PathOf(address));
    } catch (const engine::FileSystemError& e) {
        throw AssetError("Resource '" + relative + "' could not be read: " + e.what());
    }
    AssetPtr asset = Asset::FromBytes(address, std::move(bytes));
    // Assignment replaces an expired entry, which an insert would leave in place. A failed read or
    // parse throws before this point and leaves the cache unchanged.
    cache[relative] = asset;
    return asset;
}

// Files below `folder` (a checked path under the Resources folder, or empty), ordered by path.
void CollectFiles(const std::string& folder, std::vector<std::string>& out) {
    const std::string path = AssetStore::PathOf(
        folder.empty() ? std::string(kFolder) : std::string(kFolder) + "/" + folder);
    if (!FileSystem::IsDirectory(path)) {
        return;
    }
    for (const std::string& name : FileSystem::ListDirectory(path)) {
        // Paths stay relative to the resource folder, not to the folder being listed, because
        // LoadFile expects and caches them in that form.
        const std::string relative = folder.empty() ? name : folder + "/" + name;
        if (FileSystem::IsDirectory(path + "/" + name)) {
            CollectFiles(relative, out);
        } else {
            out.push_back(relative);
        }
    }
}

std::string CheckedFolder(std::string_view folder) {
    // "Music/" and "Music" must produce the same file paths, or one file would get two cache
    // entries. A lone "/" becomes empty and so means the whole folder.
    while (!folder.empty() && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    if (!folder.empty()) {
        AssetStore::PathOf(std::string(kFolder) + "/" + std::string(folder));  // validates
    }
    return std::string(folder);
}

// A null `kind` accepts every file. An exception from one file ends the whole call, so no partial
// list is returned.
std::vector<AssetPtr> LoadMatching(std::string_view folder, const AssetKind* kind) {
    std::vector<std::string> files;
    CollectFiles(CheckedFolder(folder), files);
    std::vector<AssetPtr> assets;
    for (const std::string& file : files) {
        if (kind == nullptr || Asset::KindOfExtension(ExtensionOf(file)) == *kind) {
            assets.push_back(LoadFile(file));
        }
    }
    return assets;
}

}  // namespace

std::string Resources::Folder() {
    return AssetStore::Root() + "/" + std::string(kFolder);
}

AssetPtr Resources::Load(std::string_view path) {
    // Validates the path and gives the file's folder.
    const std::string full = AssetStore::PathOf(std::string(kFolder) + "/" + std::string(path));
    const std::size_t slash = full.find_last_of('/');
    const std::string folderPath = full.substr(0, slash);
    const std::string stem = full.substr(slash + 1);
    if (!FileSystem::IsDirectory(folderPath)) {
        return nullptr;
    }
    // The prefix comes from the caller's path, not the full one: "Music/Music_InGame" gives
    // "Music/", which joined to the found name makes "Music/Music_InGame.clip" for LoadFile.
    const std::size_t pathSlash = path.find_last_of('/');
    const std::string prefix = pathSlash == std::string_view::npos
                                   ? std::string()
                                   : std::string(path.substr(0, pathSlash + 1));
    for (const std::string& name : FileSystem::ListDirectory(folderPath)) {
        // Comparing the whole name first also accepts a path that already includes its extension.
        // The file check skips a subfolder that shares the stem.
        if ((name == stem || StemOf(name) == stem) && FileSystem::IsFile(folderPath + "/" + name)) {
            return LoadFile(prefix + name);
        }
    }
    return nullptr;
}

std::vector<AssetPtr> Resources::LoadAll(std::string_view folder) {
    return LoadMatching(folder, nullptr);
}

std::vector<AssetPtr> Resources::LoadAll(std::string_view folder, AssetKind kind) {
    return LoadMatching(folder, &kind);
}

std::vector<std::shared_ptr<engine::AudioClip>> Resources::LoadAllAudioClips(
    std::string_view folder) {
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (const AssetPtr& asset : LoadAll(folder, AssetKind::Audio)) {
        clips.push_back(asset->audioClip());
    }
    return clips;
}

engine::GameObject* Resources::Instantiate(std::string_view path, engine::GameObject* parent) {
    // This local reference keeps the description alive while it is being instantiated; the cache
    // alone would not.
    const AssetPtr asset = Load(path);
    if (!asset) {
        return nullptr;
    }
    return asset->prefab().Instantiate(parent);
}

}  // namespace platform::assets
