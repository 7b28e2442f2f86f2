/*
 * Builds PNG and WAV files as byte strings in memory, leaving it to the caller to store them. A
 * placeholder atlas is painted into raw RGB rows, packed by a small run-based deflate writer and
 * wrapped in PNG chunks, each with its checksum. The drawn atlas takes another path: every
 * region's SVG is rendered and copied onto one sheet, which the art library encodes. The click
 * sound is computed sample by sample and put behind a hand-written WAV header. PNG numbers are
 * big-endian and WAV numbers little-endian, hence the two integer writers.
 */
#include "tools/uipack/Media.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/art/ArtError.h"
#include "tools/art/PngEncoder.h"
#include "tools/art/SvgRasterizer.h"

namespace tools::uipack {

namespace {

// Declared early because Deflate ends its stream with a big-endian checksum, ahead of the
// definition.
void PutU32BE(std::string& out, std::uint32_t value);

// [SECTION] Checksums

std::uint32_t Crc32(const std::string& bytes) {
    // Built once, on the first call: entry n is the remainder after shifting byte n through eight
    // steps of the bit-reversed CRC-32 polynomial that PNG uses. The loop below can then take a
    // whole byte per step. The text "123456789" must give 0xCBF43926.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// Two running sums modulo 65521, the second adding up the first. Empty input gives 1; the single
// byte 0x61 makes both sums 98 and gives 0x00620062. Reducing at each step keeps the sums far from
// overflowing 32 bits.
std::uint32_t Adler32(const std::vector<unsigned char>& bytes) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (unsigned char byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// [SECTION] Deflate with the fixed codes
// Placeholder atlases are flat colours, so runs (a pixel repeated, a row repeated) are all the
// compression they need: literals and back references with the fixed Huffman codes of the
// format, no dictionary search.

class BitWriter {
public:
    // `count` bits of `value`, least significant first.
    void Bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            // Bytes fill from the lowest bit up, as deflate requires. Writing 1 in one bit and
            // then 1 in two bits leaves the low bits 011.
            current_ |= static_cast<unsigned char>(((value >> i) & 1u) << filled_);
            if (++filled_ == 8) {
                out_.push_back(static_cast<char>(current_));
                current_ = 0;
                filled_ = 0;
            }
        }
    }
    // A Huffman code, most significant bit first.
    void Code(std::uint32_t code, int length) {
        // Deflate stores plain numbers lowest bit first but Huffman codes highest bit first, so
        // the code is fed in one bit at a time from the top.
        for (int i = length - 1; i >= 0; --i) {
            Bits((code >> i) & 1u, 1);
        }
    }
    std::string Finish() {
        // A part-filled last byte goes out with zeros in its unused high bits. The buffer is moved
        // away, so call this once, at the very end.
        if (filled_ > 0) {
            out_.push_back(static_cast<char>(current_));
        }
        return std::move(out_);
    }

private:
    std::string out_;
    unsigned char current_ = 0;
    int filled_ = 0;
};

void Literal(BitWriter& w, unsigned value) {
    // The fixed code has two ranges for bytes: 0 to 143 take eight bits, 0x30 to 0xBF, and 144 to
    // 255 take nine bits, 0x190 to 0x1FF.
    if (value < 144) {
        w.Code(0x30 + value, 8);
    } else {
        w.Code(0x190 + (value - 144), 9);
    }
}

void LengthSymbol(BitWriter& w, unsigned symbol) {
    // Symbols 256 to 279 take seven bits and those from 280 on take eight. The end mark, 256, is
    // therefore seven zero bits.
    if (symbol < 280) {
        w.Code(symbol - 256, 7);
    } else {
        w.Code(0xC0 + (symbol - 280), 8);
    }
}

// One back reference: 3 <= length <= 258, 1 <= distance <= 32768.
void Match(BitWriter& w, unsigned length, unsigned distance) {
    // Each symbol covers a range of lengths starting at its base; extra bits give the offset.
    // Length 100 falls under base 99 at index 22, so symbol 279 is written, followed by the value
    // 1 in four bits.
    static constexpr unsigned kLengthBase[] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                               15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                               67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr unsigned kDistanceBase[] = {
        1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static constexpr int kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    // Searching from the top makes 258 use its own symbol without extra bits, rather than base 227
    // plus 31.
    int l = 28;
    while (kLengthBase[l] > length) {
        --l;
    }
    LengthSymbol(w, 257 + static_cast<unsigned>(l));
    w.Bits(length - kLengthBase[l], kLengthExtra[l]);
    // The distance is found the same way. A 256-pixel row is 769 bytes, so a reference to the row
    // above uses code 19 and eight extra bits of zero.
    int d = 29;
    while (kDistanceBase[d] > distance) {
        --d;
    }
    w.Code(static_cast<std::uint32_t>(d), 5);
    w.Bits(distance - kDistanceBase[d], kDistanceExtra[d]);
}

// `count` bytes equal to those `distance` back, as references (a short tail as literals).
void Repeat(BitWriter& w, const std::vector<unsigned char>& data, std::size_t at, std::size_t count,
            unsigned distance) {
    while (count > 0) {
        // A reference cannot be shorter than three bytes.
        if (count < 3) {
            Literal(w, data[at]);
            ++at;
            --count;
            continue;
        }
        std::size_t length = std::min<std::size_t>(count, 258);
        // For 260 bytes a full 258 would leave two, so 257 are taken and three remain.
        if (count - length > 0 && count - length < 3) {
            length = count - 3;  // leave a tail that a reference can still carry
        }
        Match(w, static_cast<unsigned>(length), distance);
        at += length;
        count -= length;
    }
}

// A zlib stream of `data` (rows of `stride` bytes) in one fixed-code block.
std::string Deflate(const std::vector<unsigned char>& data, std::size_t stride) {
    BitWriter w;
    w.Bits(1, 1);  // last block
    w.Bits(1, 2);  // fixed Huffman codes
    for (std::size_t row = 0; row * stride < data.size(); ++row) {
        const std::size_t begin = row * stride;
        // Deflate cannot reach back more than 32768 bytes, so wider rows are coded pixel by pixel
        // even when they repeat. A repeated row is matched together with its filter byte.
        if (row > 0 && stride <= 32768 &&
            std::equal(data.begin() + static_cast<std::ptrdiff_t>(begin),
                       data.begin() + static_cast<std::ptrdiff_t>(begin + stride),
                       data.begin() + static_cast<std::ptrdiff_t>(begin - stride))) {
            Repeat(w, data, begin, stride, static_cast<unsigned>(stride));
            continue;
        }
        Literal(w, data[begin]);  // the row's filter byte
        std::size_t at = begin + 1;
        const std::size_t end = begin + stride;
        while (at < end) {
            // The first pixel of a run is written out, giving the references something to copy.
            // After the filter byte, the row must consist of whole three-byte pixels.
            for (int c = 0; c < 3; ++c) {
                Literal(w, data[at + c]);
            }
            std::size_t run = at + 3;
            while (run + 3 <= end && std::equal(data.begin() + static_cast<std::ptrdiff_t>(run),
                                                data.begin() + static_cast<std::ptrdiff_t>(run + 3),
                                                data.begin() + static_cast<std::ptrdiff_t>(at))) {
                run += 3;
            }
            // Distance 3 with a longer length is valid, since the copy may read bytes it has just
            // produced. A row of 256 equal pixels needs three references here, of 258, 258 and 249
            // bytes.
            Repeat(w, data, at + 3, run - (at + 3), 3);
            at = run;
        }
    }
    LengthSymbol(w, 256);  // end of block
    std::string stream("\x78\x01", 2);
    stream += w.Finish();
    // The checksum covers the uncompressed rows, not the packed stream.
    PutU32BE(stream, Adler32(data));
    return stream;
}

void PutU32BE(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

// Writes the low `bytes` bytes, lowest first: 22050 in four bytes becomes 22 56 00 00 in
// hexadecimal.
void PutLE(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

void Chunk(std::string& png, const char* type, const std::string& body) {
    PutU32BE(png, static_cast<std::uint32_t>(body.size()));
    // The length field counts the body alone, while the checksum covers the type and the body, so
    // the two are joined first.
    std::string typed(type, 4);
    typed += body;
    png += typed;
    PutU32BE(png, Crc32(typed));
}

}  // namespace

std::string EncodeAtlasPng(const AtlasOutput& atlas) {
    const int width = atlas.width;
    const int height = atlas.height;
    // One filter byte comes before the three bytes of each pixel; Deflate relies on this layout.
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
        // Multiplying the index spreads neighbouring regions over different colours that stay the
        // same on each run. Region 0 gets 0x60 in all channels, region 1 gets 0x91, 0xD9, 0x97.
        // Channels lie between 0x60 and 0xDF, above the dark ground.
        const auto hue = static_cast<std::uint32_t>(r * 2654435761u);
        const unsigned char colour[3] = {static_cast<unsigned char>(0x60 + (hue & 0x7f)),
                                         static_cast<unsigned char>(0x60 + ((hue >> 8) & 0x7f)),
                                         static_cast<unsigned char>(0x60 + ((hue >> 16) & 0x7f))};
        // Regions are cut off at the right and bottom edges only, so x and y must not be negative.
        for (int y = region.y; y < region.y + region.height && y < height; ++y) {
            unsigned char* row = raw.data() + stride * static_cast<std::size_t>(y);
            for (int x = region.x; x < region.x + region.width && x < width; ++x) {
                row[1 + x * 3] = colour[0];
                row[2 + x * 3] = colour[1];
                row[3 + x * 3] = colour[2];
            }
        }
    }
    const std::string packed = Deflate(raw, stride);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutU32BE(header, static_cast<std::uint32_t>(width));
    PutU32BE(header, static_cast<std::uint32_t>(height));
    // The explicit size matters: the text contains zero bytes, and a plain conversion would stop
    // at the first.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    return png;
}

std::string DrawAtlasPng(const AtlasOutput& atlas, const std::string& package,
                         const std::string& art, const art::SvgSource::Library& library) {
    art::Picture sheet(atlas.width, atlas.height);
    sheet.Fill(0);
    for (const AtlasRegion& region : atlas.regions) {
        const std::filesystem::path file =
            std::filesystem::path(art) / package / (region.item + ".svg");
        if (!std::filesystem::is_regular_file(file)) {
            // The region carries the file and line of its item, so the message points at the
            // source that asked for the picture.
            throw ContentError(region.file, region.line,
                               "\"" + region.item + "\" has no picture source " + file.string());
        }
        try {
            const art::SvgSource source = art::SvgSource::Read(file.string(), library);
            source.CheckFits(region.width, region.height);
            sheet.Blit(art::SvgRasterizer::Render(source, region.width, region.height), region.x,
                       region.y);
        } catch (const art::ArtError& error) {
            // Art errors are rethrown with their own file, line and reason, so callers have only
            // ContentError to handle for a bad picture.
            throw ContentError(error.file(), error.line(), error.reason());
        }
    }
    return art::PngEncoder::Encode(sheet);
}

std::string EncodeClickWav() {
    constexpr int kRate = 22050;
    // Integer division gives 1102 samples, or 2204 bytes.
    constexpr int kSamples = kRate / 20;  // 50 ms
    std::string samples;
    for (int i = 0; i < kSamples; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double value = std::sin(2.0 * 3.14159265358979 * 1800.0 * t) * std::exp(-t * 90.0);
        // The tone stays within 12000 either way, well inside 16 bits. Going through the signed
        // type first keeps negative samples in two's complement before their low two bytes are
        // written.
        PutLE(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 12000.0)), 2);
    }
    std::string wav = "RIFF";
    // The size leaves out the first eight bytes of the 44-byte header: 36 + 2204 = 2240 here.
    PutLE(wav, static_cast<std::uint32_t>(36 + samples.size()), 4);
    wav += "WAVEfmt ";
    PutLE(wav, 16, 4);
    PutLE(wav, 1, 2);  // PCM
    PutLE(wav, 1, 2);  // mono
    PutLE(wav, kRate, 4);
    // Bytes per second, followed by the bytes per sample frame and the bits per sample; with
    // 16-bit mono a frame is two bytes.
    PutLE(wav, kRate * 2, 4);
    PutLE(wav, 2, 2);
    PutLE(wav, 16, 2);
    wav += "data";
    PutLE(wav, static_cast<std::uint32_t>(samples.size()), 4);
    wav += samples;
    return wav;
}

}  // namespace tools::uipack
