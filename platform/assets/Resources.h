#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Asset.h"

namespace platform::engine {
class GameObject;
}

namespace platform::assets {

// Built-in resources: files under the "Resources" folder of the asset root, named by their
// path without extension ("LoadingOnce/LoadingOnce", "Music/Music_MainInterface",
// "WeaponDescription/WeaponDescription"). Loads are synchronous. While anyone holds a loaded
// resource, loading it again returns the identical object; a process reset forgets them.
class Resources {
public:
    // "<root>/Resources"
    static std::string Folder();

    // Null when no file has that path (with any extension; the first in name order wins).
    // Throws AssetError for malformed content or a path that could leave the folder.
    static AssetPtr Load(std::string_view path);
    // Every resource in `folder` and below, ordered by path; empty when the folder is missing.
    // An empty folder name means the whole Resources folder.
    static std::vector<AssetPtr> LoadAll(std::string_view folder);
    // The same, only resources of one kind: LoadAll("Music", AssetKind::Audio) gives every clip
    // of "Music/" (files of other kinds are not even read).
    static std::vector<AssetPtr> LoadAll(std::string_view folder, AssetKind kind);
    // The clips of every audio resource of `folder` and below, ordered by path.
    static std::vector<std::shared_ptr<engine::AudioClip>> LoadAllAudioClips(
        std::string_view folder);

    // Loads an object description and creates it (as PrefabDescription::Instantiate does).
    // Null when there is no such resource; throws AssetError when it is not an object
    // description or cannot be created.
    static engine::GameObject* Instantiate(std::string_view path,
                                           engine::GameObject* parent = nullptr);
};

}  // namespace platform::assets
