#include "tools/uipack/Media.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <zlib.h>

namespace tools::uipack {

namespace {

void PutU32BE(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

void PutLE(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

void Chunk(std::string& png, const char* type, const std::string& body) {
    PutU32BE(png, static_cast<std::uint32_t>(body.size()));
    std::string typed(type, 4);
    typed += body;
    png += typed;
    const auto crc =
        crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    PutU32BE(png, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::string EncodeAtlasPng(const AtlasOutput& atlas) {
    const int width = atlas.width;
    const int height = atlas.height;
    const std::size_t stride = static_cast<std::size_t>(width) * 3 + 1;
    std::vector<unsigned char> raw(stride * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = raw.data() + stride * static_cast<std::size_t>(y);
        row[0] = 0;  // filter: none
        for (int x = 0; x < width; ++x) {
            row[1 + x * 3] = 0x20;
            row[2 + x * 3] = 0x22;
            row[3 + x * 3] = 0x28;
        }
    }
    for (std::size_t r = 0; r < atlas.regions.size(); ++r) {
        const AtlasRegion& region = atlas.regions[r];
        const auto hue = static_cast<std::uint32_t>(r * 2654435761u);
        const unsigned char colour[3] = {static_cast<unsigned char>(0x60 + (hue & 0x7f)),
                                         static_cast<unsigned char>(0x60 + ((hue >> 8) & 0x7f)),
                                         static_cast<unsigned char>(0x60 + ((hue >> 16) & 0x7f))};
        for (int y = region.y; y < region.y + region.height && y < height; ++y) {
            unsigned char* row = raw.data() + stride * static_cast<std::size_t>(y);
            for (int x = region.x; x < region.x + region.width && x < width; ++x) {
                row[1 + x * 3] = colour[0];
                row[2 + x * 3] = colour[1];
                row[3 + x * 3] = colour[2];
            }
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(),
                  static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("cannot compress atlas " + atlas.file);
    }
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutU32BE(header, static_cast<std::uint32_t>(width));
    PutU32BE(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    return png;
}

std::string EncodeClickWav() {
    constexpr int kRate = 22050;
    constexpr int kSamples = kRate / 20;  // 50 ms
    std::string samples;
    for (int i = 0; i < kSamples; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double value = std::sin(2.0 * 3.14159265358979 * 1800.0 * t) * std::exp(-t * 90.0);
        PutLE(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 12000.0)), 2);
    }
    std::string wav = "RIFF";
    PutLE(wav, static_cast<std::uint32_t>(36 + samples.size()), 4);
    wav += "WAVEfmt ";
    PutLE(wav, 16, 4);
    PutLE(wav, 1, 2);  // PCM
    PutLE(wav, 1, 2);  // mono
    PutLE(wav, kRate, 4);
    PutLE(wav, kRate * 2, 4);
    PutLE(wav, 2, 2);
    PutLE(wav, 16, 2);
    wav += "data";
    PutLE(wav, static_cast<std::uint32_t>(samples.size()), 4);
    wav += samples;
    return wav;
}

}  // namespace tools::uipack
