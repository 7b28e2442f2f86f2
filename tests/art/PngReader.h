/*
 * DecodePng works in two passes: it walks the chunks, checking each CRC, taking size and format
 * from IHDR and joining the IDAT bodies; then it inflates the joined data and rebuilds the rows
 * from top to bottom. A wrong signature, checksum, format, data size or row filter throws
 * std::runtime_error. The result is a DecodedPng, whose At reads one pixel.
 */
#pragma once

// Decodes the PNGs the art tools write (8-bit RGBA or RGB, no interlace), undoing every row
// filter, so tests can look at pixels.

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

struct DecodedPng {
    int width = 0;
    int height = 0;
    int channels = 0;
    // Rows from top to bottom, each width * channels bytes, with no padding and no filter bytes.
    std::vector<std::uint8_t> pixels;

    // 0xRRGGBBAA (alpha 0xff for RGB).
    std::uint32_t At(int x, int y) const {
        // x and y must lie inside the picture. In an RGBA picture 4 wide, (2,1) starts at byte (1
        // * 4 + 2) * 4 = 24.
        const std::uint8_t* p =
            pixels.data() + (static_cast<std::size_t>(y) * width + x) * channels;
        const std::uint32_t alpha = channels == 4 ? p[3] : 0xff;
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
               (std::uint32_t{p[2]} << 8) | alpha;
    }
};

inline DecodedPng DecodePng(const std::string& png) {
    auto u32 = [&](std::size_t at) {
        // PNG numbers are big-endian. Each char goes through uint8_t first, since a signed char
        // above 0x7f would spread its sign over the higher bytes.
        return (std::uint32_t(std::uint8_t(png[at])) << 24) |
               (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint8_t(png[at + 3]);
    };
    if (png.size() < 8 || png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) {
        throw std::runtime_error("not a PNG");
    }
    DecodedPng out;
    std::string packed;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = u32(at);
        const std::string type = png.substr(at + 4, 4);
        const std::string body = png.substr(at + 8, length);
        const std::uint32_t crc = u32(at + 8 + length);
        // The checksum covers the type and the body but not the length, so the second call carries
        // on from the result of the first.
        if (crc32(crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4),
                  reinterpret_cast<const Bytef*>(body.data()),
                  static_cast<uInt>(body.size())) != crc) {
            throw std::runtime_error("bad CRC in " + type);
        }
        if (type == "IHDR") {
            out.width = static_cast<int>(u32(at + 8));
            out.height = static_cast<int>(u32(at + 12));
            // Colour type 6 is RGBA and 2 is RGB. Other types, such as grey or palette, become 0
            // and are refused below, together with depths other than 8 and interlacing.
            out.channels = body[9] == 6 ? 4 : body[9] == 2 ? 3 : 0;
            if (body[8] != 8 || out.channels == 0 || body[12] != 0) {
                throw std::runtime_error("unsupported PNG form");
            }
        } else if (type == "IDAT") {
            // The IDAT chunks are pieces of one zlib stream and cannot be inflated one by one.
            packed += body;
        }
        // Length, type and CRC take 12 bytes around the body. IHDR starts at 8 with a 13-byte
        // body, so the next chunk is at 33.
        at += 12 + length;
    }
    const std::size_t stride = static_cast<std::size_t>(out.width) * out.channels;
    // Each row has one filter byte in front: a 4 x 4 RGBA picture needs (16 + 1) * 4 = 68 bytes.
    std::vector<std::uint8_t> raw((stride + 1) * out.height);
    uLongf rawSize = raw.size();
    // rawSize goes in as the room available and comes back as the bytes written, so the comparison
    // catches data that is too short.
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()),
                   packed.size()) != Z_OK ||
        rawSize != raw.size()) {
        throw std::runtime_error("bad image data");
    }
    out.pixels.resize(stride * out.height);
    const int bpp = out.channels;
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        const std::uint8_t* in = raw.data() + y * (stride + 1) + 1;
        std::uint8_t* row = out.pixels.data() + y * stride;
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        // Predictions use bytes already rebuilt, to the left and in the row above, so the order of
        // both loops matters. Neighbours outside the picture count as 0.
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
            const int b = up != nullptr ? up[i] : 0;
            const int c = up != nullptr && i >= static_cast<std::size_t>(bpp) ? up[i - bpp] : 0;
            int predicted = 0;
            switch (filter) {
                case 0:
                    break;
                case 1:
                    predicted = a;
                    break;
                case 2:
                    predicted = b;
                    break;
                case 3:
                    predicted = (a + b) / 2;
                    break;
                case 4: {
                    // Takes the neighbour closest to a + b - c, with ties going to a, then b. For
                    // a = 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is
                    // chosen.
                    const int p = a + b - c;
                    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default:
                    throw std::runtime_error("bad row filter");
            }
            // The sum is meant to wrap at 256: 250 + 10 is stored as 4.
            row[i] = static_cast<std::uint8_t>(in[i] + predicted);
        }
    }
    return out;
}
