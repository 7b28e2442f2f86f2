/*
 * Decodes and filters text byte by byte, keeping no state between calls. CodePoints is the strict
 * UTF-8 decoder: the control-character check runs it first, and the repair runs it on one
 * candidate sequence at a time. The key checks accept a small ASCII set and need no decoding,
 * since the bytes of a multi-byte character fall outside it.
 */
#include "server/TextRules.h"

#include <algorithm>

namespace server {

// The lead byte gives the sequence length and the top bits; each following byte adds six more. E2
// 82 AC starts as 0x02, becomes 0x82, then 0x20AC, and counts as one.
std::optional<std::size_t> TextRules::CodePoints(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t point = 0;
        if (byte < 0x80) {
            length = 1;
            point = byte;
        } else if ((byte & 0xE0) == 0xC0) {
            length = 2;
            point = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            point = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            point = byte & 0x07;
        } else {
            // A stray continuation byte (80..BF) or F8..FF cannot start a sequence.
            return std::nullopt;
        }
        // Must come before the loop below, which reads up to text[i + length - 1].
        if (i + length > text.size()) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            point = (point << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and points past U+10FFFF are not valid UTF-8.
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // kMinimum is indexed by length: C0 80 decodes to 0, under the two-byte minimum of 0x80,
        // and is refused.
        if (point < kMinimum[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return std::nullopt;
        }
        i += length;
        ++count;
    }
    return count;
}

bool TextRules::IsPlainText(std::string_view text) {
    if (!CodePoints(text)) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Tab and line breaks are below 0x20 too, so only single-line text passes.
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
        // C1 controls are U+0080..U+009F: C2 80 .. C2 9F.
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                return false;
            }
        }
    }
    return true;
}

bool TextRules::IsKey(std::string_view text, std::size_t maxBytes) {
    if (text.empty() || text.size() > maxBytes) {
        return false;
    }
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool TextRules::IsContentKey(std::string_view text, std::size_t maxBytes) {
    if (text.empty() || text.size() > maxBytes) {
        return false;
    }
    std::size_t start = 0;
    // "<=" gives a trailing slash one more round: for "a/" start becomes 2, the size, and the
    // empty part fails IsKey. Without a trailing slash, start ends at size + 1.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string_view part = text.substr(start, end - start);
        if (part == "." || part == ".." || !IsKey(part, maxBytes)) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string TextRules::ValidUtf8(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = byte < 0x80             ? 1
                                   : (byte & 0xE0) == 0xC0 ? 2
                                   : (byte & 0xF0) == 0xE0 ? 3
                                   : (byte & 0xF8) == 0xF0 ? 4
                                                           : 0;
        if (length > 0 && i + length <= text.size() && CodePoints(text.substr(i, length))) {
            clean.append(text.substr(i, length));
            i += length;
        } else {
            // Moving on by one byte finds the next good start: E2 82 41 becomes two U+FFFD and
            // then "A".
            clean += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return clean;
}

}  // namespace server
