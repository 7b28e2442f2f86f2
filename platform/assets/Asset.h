#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AudioClip.h"

namespace platform::assets {

class PrefabDescription;

// What a file holds, decided by its extension. Every asset also reads as bytes and as text.
//   Image  .png .jpg .jpeg (only a PNG header is read: the size)
//   Audio  .wav (length from its header), .ogg .mp3 (length 0), .clip (a JSON clip description,
//          {"name": "Music_InGame", "length": 96.5}, name defaulting to the file name)
//   Prefab .prefab (an object description, see PrefabDescription)
//   Text   .txt .xml .json .csv; everything else is Bytes.
enum class AssetKind { Bytes, Text, Image, Audio, Prefab };

// The size of an image; images are placeholders, nothing is decoded beyond the header.
struct ImageInfo {
    int width = 0;
    int height = 0;
};

// One loaded asset: the bytes of a file of the asset folder plus the typed view its kind
// gives. Immutable once built and shared by every load that holds it.
class Asset {
public:
    // Builds the asset and its typed view; throws AssetError naming `address` when the bytes
    // are not what the extension promises (a PNG without its header, a WAV without its format
    // chunk, an object description that does not parse).
    static std::shared_ptr<const Asset> FromBytes(std::string address,
                                                  std::vector<std::uint8_t> bytes);

    ~Asset();
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // The address it was loaded by ("Assets/FGUI/Res/Loding_fui.bytes", or a resource path).
    const std::string& address() const { return address_; }
    // The file name without folder and extension ("Loding_fui"); loads are matched by it.
    const std::string& name() const { return name_; }
    // Lower-case, with the dot (".png"); empty when the name has none.
    const std::string& extension() const { return extension_; }
    AssetKind kind() const { return kind_; }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::string_view text() const {
        return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
    }
    std::size_t size() const { return bytes_.size(); }

    // Typed views; each throws AssetError when the asset is of another kind.
    const ImageInfo& image() const;
    // One clip per asset, named after the asset (or as its clip description says), shared by
    // every caller.
    const std::shared_ptr<engine::AudioClip>& audioClip() const;
    const PrefabDescription& prefab() const;

    static AssetKind KindOfExtension(std::string_view extension);

private:
    Asset() = default;

    std::string address_;
    std::string name_;
    std::string extension_;
    AssetKind kind_ = AssetKind::Bytes;
    std::vector<std::uint8_t> bytes_;
    ImageInfo image_;
    std::shared_ptr<engine::AudioClip> clip_;
    std::unique_ptr<PrefabDescription> prefab_;
};

using AssetPtr = std::shared_ptr<const Asset>;

}  // namespace platform::assets
