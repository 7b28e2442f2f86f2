/*
 * Builds a PNG file in memory from a picture's RGBA rows. Each row is filtered in four ways and
 * the cheapest result is kept; the rows, each led by its filter number, are compressed as one zlib
 * stream and wrapped in chunks behind the signature. No state survives a call, and failures leave
 * as standard exceptions, not as ArtError.
 */
#include "tools/art/PngEncoder.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <zlib.h>

namespace tools::art {

namespace {

// PNG stores integers with the high byte first. Shifting gives that order on any host: 64 becomes
// 00 00 00 40.
void PutU32BE(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

// The length counts the body alone, but the checksum covers type and body, so the two are joined
// before crc32 runs. `type` must hold at least four characters.
void Chunk(std::string& png, const char* type, const std::string& body) {
    PutU32BE(png, static_cast<std::uint32_t>(body.size()));
    std::string typed(type, 4);
    typed += body;
    png += typed;
    PutU32BE(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                   static_cast<uInt>(typed.size()))));
}

// Picks the neighbour closest to a + b - c, with ties going to a, then b; decoders repeat the same
// choice, so the order must stay. For a=10, b=20, c=15 the estimate is 15 and c wins.
std::uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) {
        return static_cast<std::uint8_t>(a);
    }
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Row `y` filtered by `filter` (0 none, 1 sub, 2 up, 4 Paeth) into `out`.
void FilterRow(const Picture& picture, int y, int filter, std::vector<std::uint8_t>& out) {
    const std::uint8_t* row = picture.Row(y);
    const std::uint8_t* above = y > 0 ? picture.Row(y - 1) : nullptr;
    const std::size_t stride = picture.Stride();
    out.resize(stride);
    for (std::size_t i = 0; i < stride; ++i) {
        // Four bytes back is the same channel of the pixel to the left. Neighbours outside the
        // picture count as zero.
        const int a = i >= 4 ? row[i - 4] : 0;
        const int b = above != nullptr ? above[i] : 0;
        const int c = i >= 4 && above != nullptr ? above[i - 4] : 0;
        int predicted = 0;
        switch (filter) {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 4:
                predicted = Paeth(a, b, c);
                break;
            default:
                break;
        }
        // The difference wraps modulo 256: 5 less 10 is stored as 251, and adding 10 gives 5
        // again.
        out[i] = static_cast<std::uint8_t>(row[i] - predicted);
    }
}

}  // namespace

std::string PngEncoder::Encode(const Picture& picture) {
    if (picture.width() <= 0 || picture.height() <= 0) {
        throw std::invalid_argument("a PNG needs at least one pixel");
    }
    std::vector<std::uint8_t> raw;
    raw.reserve((picture.Stride() + 1) * static_cast<std::size_t>(picture.height()));
    std::vector<std::uint8_t> best;
    std::vector<std::uint8_t> candidate;
    for (int y = 0; y < picture.height(); ++y) {
        int bestFilter = 0;
        std::uint64_t bestCost = UINT64_MAX;
        for (int filter : {0, 1, 2, 4}) {
            FilterRow(picture, y, filter, candidate);
            std::uint64_t cost = 0;
            for (std::uint8_t v : candidate) {
                // Bytes count by their distance from zero as signed values, so 251 costs 5.
                cost += static_cast<std::uint64_t>(v < 128 ? v : 256 - v);
            }
            // A tie keeps the earlier filter. The swap hands the old best row to `candidate`,
            // which FilterRow then overwrites.
            if (cost < bestCost) {
                bestCost = cost;
                bestFilter = filter;
                best.swap(candidate);
            }
        }
        raw.push_back(static_cast<std::uint8_t>(bestFilter));
        raw.insert(raw.end(), best.begin(), best.end());
    }
    // This is the worst-case size; compress2 replaces it with the real one, to which the buffer is
    // cut below.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(),
                  static_cast<uLong>(raw.size()), 6) != Z_OK) {
        throw std::runtime_error("zlib could not compress a picture");
    }
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutU32BE(header, static_cast<std::uint32_t>(picture.width()));
    PutU32BE(header, static_cast<std::uint32_t>(picture.height()));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    return png;
}

}  // namespace tools::art
