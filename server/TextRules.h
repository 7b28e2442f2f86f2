#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// Checks on outside text.
class TextRules {
public:
    // Code points in valid UTF-8 text; none when the bytes are not valid UTF-8.
    static std::optional<std::size_t> CodePoints(std::string_view text);
    // Valid UTF-8 without control characters (C0, DEL, C1).
    static bool IsPlainText(std::string_view text);
    // Letters, digits and "_.-" only, 1 to `maxBytes` bytes.
    static bool IsKey(std::string_view text, std::size_t maxBytes);
    // A content key: key characters plus "/" between non-empty parts, no "." or ".." part.
    static bool IsContentKey(std::string_view text, std::size_t maxBytes);
    // `text` with every byte that does not start a valid UTF-8 sequence replaced by U+FFFD, so
    // outside bytes quoted in a message can always be sent as JSON.
    static std::string ValidUtf8(std::string_view text);
};

}  // namespace server
