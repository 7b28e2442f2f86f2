/*
 * Registers the lucky-draw table and turns its two text ranges into number pairs. Both range
 * methods go through ParsePair, which splits at the comma and has ParseNumber check each half.
 * Malformed text gives an empty optional rather than an exception, so callers must test the
 * result.
 */
#include "config/LuckDrawInfo.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>
#include <type_traits>

#include "config/DictManager.h"

namespace config::luckdraw {

namespace {

std::string_view Trim(std::string_view text) {
    // The cast matters: std::isspace is undefined for a negative char, which bytes above 127 can
    // be.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

template <typename V>
std::optional<V> ParseNumber(std::string_view text) {
    text = Trim(text);
    // std::from_chars does not accept a leading plus, so "+5" is passed on as "5".
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    V value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Demanding that parsing ends at the last character rejects "12x", and "1.5" when V is int.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    if constexpr (std::is_floating_point_v<V>) {
        // "inf" and "nan" parse, but no wheel stops there.
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    return value;
}

template <typename V>
std::optional<std::pair<V, V>> ParsePair(std::string_view text) {
    // Only the first comma splits: "0, 500" gives {0, 500}, while "1,2,3" fails because "2,3" is
    // not a number.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    auto first = ParseNumber<V>(text.substr(0, comma));
    auto second = ParseNumber<V>(text.substr(comma + 1));
    if (!first || !second) {
        return std::nullopt;
    }
    return std::pair<V, V>{*first, *second};
}

}  // namespace

void LuckDrawInfo::Register() {
    DictManager::Register<LuckDrawInfo, Packer>();
}

std::optional<std::pair<int, int>> LuckDrawInfo::ProbabilityRange() const {
    return ParsePair<int>(probability);
}

std::optional<std::pair<float, float>> LuckDrawInfo::AngleRange() const {
    return ParsePair<float>(angleRange);
}

}  // namespace config::luckdraw
