#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// Bytes inside JSON answers (content downloads).
class Base64 {
public:
    static std::string Encode(const std::vector<std::uint8_t>& bytes);
    // None when the text is not padded standard base64.
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace server
