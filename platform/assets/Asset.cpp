/*
 * Turns the raw bytes of a file into an immutable Asset. FromBytes splits the address into a name
 * and a lower-case extension, lets KindOfExtension pick the kind and runs the matching reader, so
 * content a reader rejects fails while the asset is built, not when a caller first asks for it.
 * The PNG and WAV readers check sizes before they look at bytes, and errors carry the address. The
 * typed accessors at the end compare the kind and hand out what FromBytes stored.
 */
#include "platform/assets/Asset.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetError.h"
#include "platform/assets/PrefabDescription.h"

namespace platform::assets {

namespace {

// PNG stores integers most significant byte first: 00 00 01 00 gives 256. Each byte is widened to
// 32 unsigned bits before the shift, since a plain byte promotes to int and 0x80 shifted by 24
// does not fit there.
std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// RIFF order, least significant byte first: 44 AC 00 00 gives 44100.
std::uint32_t ReadLittleEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

// Width sits at offset 16 and height at 20, so 24 bytes are enough. The size test comes first in
// the condition, which keeps a shorter file away from the memcmp calls.
ImageInfo ReadPngHeader(const std::vector<std::uint8_t>& bytes, const std::string& address) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature, then the IHDR chunk: length, type, width, height.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        throw AssetError("Asset '" + address + "' is not a PNG image");
    }
    const std::uint32_t width = ReadBigEndian32(bytes.data() + 16);
    const std::uint32_t height = ReadBigEndian32(bytes.data() + 20);
    // The upper bound is the largest 32-bit int, so the casts below keep the value.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        throw AssetError("Asset '" + address + "' is a PNG image with an invalid size");
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

// The length of a RIFF/WAVE file: data bytes over bytes per second.
float ReadWavLength(const std::vector<std::uint8_t>& bytes, const std::string& address) {
    const auto fail = [&](const char* why) {
        return AssetError("Asset '" + address + "' is not a WAV sound: " + why);
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        throw fail("no RIFF/WAVE header");
    }
    std::uint32_t byteRate = 0;
    bool haveFormat = false;
    std::size_t pos = 12;
    // Walks the chunks behind the 12-byte header: 4 bytes of id, 4 of size, then the body. Chunks
    // other than "fmt " and "data" are stepped over, and fewer than 8 remaining bytes end the
    // walk.
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::uint32_t size = ReadLittleEndian32(chunk + 4);
        const std::size_t body = pos + 8;
        // Written as a subtraction because the loop condition guarantees body <= bytes.size(),
        // while body + size could wrap where std::size_t has 32 bits.
        if (size > bytes.size() - body) {
            throw fail("a chunk runs past the end of the file");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) {
                throw fail("format chunk too short");
            }
            // The byte rate follows the format tag, channel count and sample rate (2 + 2 + 4
            // bytes).
            byteRate = ReadLittleEndian32(bytes.data() + body + 8);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                throw fail("data before the format chunk");
            }
            // 176400 data bytes at 88200 bytes per second give 2.0 seconds. A zero rate gives
            // length 0 instead of a division by zero.
            return byteRate == 0 ? 0.0f : static_cast<float>(static_cast<double>(size) / byteRate);
        }
        // Bodies are padded to an even size and the pad byte is not part of size: a 5-byte body at
        // 20 puts the next chunk at 26.
        pos = body + size + (size & 1u);
    }
    throw fail(haveFormat ? "no data chunk" : "no format chunk");
}

// A clip description: {"name": "Music_InGame", "length": 96.5}. The name defaults to the file
// name; the length is in seconds.
std::shared_ptr<engine::AudioClip> ReadClipDescription(std::string_view text,
                                                       const std::string& address,
                                                       const std::string& fileName) {
    const auto fail = [&](const std::string& why) {
        return AssetError("Asset '" + address + "' is not a clip description: " + why);
    };
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw fail(std::string("invalid JSON: ") + e.what());
    }
    if (!document.is_object()) {
        throw fail("expected an object");
    }
    std::string name = fileName;
    // Negative stands for "not seen": a parsed length below 0 is refused, so the check after the
    // loop can tell a missing length from a length of 0.
    float length = -1.0f;
    for (const auto& [key, value] : document.items()) {
        if (key == "name") {
            if (!value.is_string() || value.get<std::string>().empty()) {
                throw fail("\"name\" must be a non-empty string");
            }
            name = value.get<std::string>();
        } else if (key == "length") {
            if (!value.is_number() || value.get<double>() < 0.0) {
                throw fail("\"length\" must be a number of seconds, at least 0");
            }
            length = value.get<float>();
        } else {
            throw fail("unknown member \"" + key + "\"");
        }
    }
    if (length < 0.0f) {
        throw fail("\"length\" is missing");
    }
    return engine::AudioClip::Create(std::move(name), length);
}

}  // namespace

// Defined here, where PrefabDescription is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
Asset::~Asset() = default;

// Compares exactly, so the extension must already be lower-case and include its dot.
AssetKind Asset::KindOfExtension(std::string_view extension) {
    if (extension == ".png" || extension == ".jpg" || extension == ".jpeg") {
        return AssetKind::Image;
    }
    if (extension == ".wav" || extension == ".ogg" || extension == ".mp3" || extension == ".clip") {
        return AssetKind::Audio;
    }
    if (extension == ".prefab") {
        return AssetKind::Prefab;
    }
    if (extension == ".txt" || extension == ".xml" || extension == ".json" || extension == ".csv") {
        return AssetKind::Text;
    }
    return AssetKind::Bytes;
}

std::shared_ptr<const Asset> Asset::FromBytes(std::string address,
                                              std::vector<std::uint8_t> bytes) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Asset> asset(new Asset());
    const std::size_t slash = address.find_last_of('/');
    const std::string file = slash == std::string::npos ? address : address.substr(slash + 1);
    const std::size_t dot = file.find_last_of('.');
    // A leading dot does not start an extension: ".clip" is a name without one and becomes Bytes,
    // while "a.b.PNG" gives the name "a.b" and the extension ".png".
    if (dot == std::string::npos || dot == 0) {
        asset->name_ = file;
    } else {
        asset->name_ = file.substr(0, dot);
        asset->extension_ = file.substr(dot);
        std::transform(asset->extension_.begin(), asset->extension_.end(),
                       asset->extension_.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    asset->kind_ = KindOfExtension(asset->extension_);
    // Moved only after the name and extension were copied out of it; the readers below therefore
    // take address_ and bytes_, not the parameters.
    asset->address_ = std::move(address);
    asset->bytes_ = std::move(bytes);

    switch (asset->kind_) {
        case AssetKind::Image:
            // JPEG files pass unchecked and keep the default size of 0 x 0.
            if (asset->extension_ == ".png") {
                asset->image_ = ReadPngHeader(asset->bytes_, asset->address_);
            }
            break;
        case AssetKind::Audio: {
            if (asset->extension_ == ".clip") {
                asset->clip_ = ReadClipDescription(asset->text(), asset->address_, asset->name_);
                break;
            }
            const float length =
                asset->extension_ == ".wav" ? ReadWavLength(asset->bytes_, asset->address_) : 0.0f;
            asset->clip_ = engine::AudioClip::Create(asset->name_, length);
            break;
        }
        case AssetKind::Prefab:
            asset->prefab_ = std::make_unique<PrefabDescription>(
                PrefabDescription::Parse(asset->text(), asset->address_));
            break;
        case AssetKind::Text:
        case AssetKind::Bytes:
            break;
    }
    return asset;
}

const ImageInfo& Asset::image() const {
    if (kind_ != AssetKind::Image) {
        throw AssetError("Asset '" + address_ + "' is not an image");
    }
    return image_;
}

const std::shared_ptr<engine::AudioClip>& Asset::audioClip() const {
    if (kind_ != AssetKind::Audio) {
        throw AssetError("Asset '" + address_ + "' is not a sound");
    }
    return clip_;
}

const PrefabDescription& Asset::prefab() const {
    if (kind_ != AssetKind::Prefab) {
        throw AssetError("Asset '" + address_ + "' is not an object description");
    }
    // Set for each Prefab asset, because FromBytes throws when the description does not parse.
    return *prefab_;
}

}  // namespace platform::assets
