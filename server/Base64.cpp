/*
 * Turns bytes into padded base64 text and back. Encode packs up to three bytes into a 24-bit chunk
 * and cuts it into four 6-bit indexes; Decode rebuilds the same chunk from four characters. Both
 * use one alphabet string, in which a character's position is its value.
 */
#include "server/Base64.h"

namespace server {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for a character outside the alphabet. That includes '=', so padding at the front of a
// group makes Decode refuse the text.
int ValueOf(char c) {
    const auto at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string Base64::Encode(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const std::uint32_t chunk = (std::uint32_t{bytes[i]} << 16) |
                                    (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                    (left > 2 ? std::uint32_t{bytes[i + 2]} : 0);
        // A lone byte 0x4D gives chunk 0x4D0000 and indexes 19 and 16, hence "TQ==".
        text += kAlphabet[(chunk >> 18) & 63];
        text += kAlphabet[(chunk >> 12) & 63];
        text += left > 1 ? kAlphabet[(chunk >> 6) & 63] : '=';
        text += left > 2 ? kAlphabet[chunk & 63] : '=';
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int padding = (text[i + 3] == '=') + (text[i + 2] == '=');
        if (padding > 0 && !last) {
            return std::nullopt;
        }
        // "ab=c" has one '=' but in the wrong place, so the count alone would not catch it.
        if (text[i + 2] == '=' && text[i + 3] != '=') {
            return std::nullopt;
        }
        std::uint32_t chunk = 0;
        for (int k = 0; k < 4 - padding; ++k) {
            const int value = ValueOf(text[i + static_cast<std::size_t>(k)]);
            if (value < 0) {
                return std::nullopt;
            }
            chunk |= static_cast<std::uint32_t>(value) << (18 - 6 * k);
        }
        bytes.push_back(static_cast<std::uint8_t>(chunk >> 16));
        if (padding < 2) {
            bytes.push_back(static_cast<std::uint8_t>(chunk >> 8));
        }
        if (padding < 1) {
            bytes.push_back(static_cast<std::uint8_t>(chunk));
        }
    }
    return bytes;
}

}  // namespace server
