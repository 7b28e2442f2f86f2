/*
 * Builds the CLI11 validators for durations, seeds and the backend service location. Each wraps a
 * lambda that reads the raw option text and returns an empty string to accept it or a message to
 * refuse it. The numeric checks use their parsed value only to judge the text and leave the text
 * unchanged for the later conversion.
 */
#include "OptionChecks.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/backend/HttpTransport.h"

namespace headless {

namespace {

// Long texts are cut in messages, so a pasted blob does not flood the terminal.
std::string Shown(const std::string& text) {
    constexpr std::size_t kLongest = 40;
    return "\"" + (text.size() <= kLongest ? text : text.substr(0, kLongest) + "...") + "\"";
}

}  // namespace

CLI::Validator OptionChecks::Seconds(bool positive) {
    const std::string range = positive ? "above 0 and at most 86400" : "from 0 to 86400";
    // The lambda captures the range text by value because it runs after this function has
    // returned.
    return CLI::Validator(
        [positive, range](std::string& text) -> std::string {
            double value = 0.0;
            const char* first = text.data();
            const char* last = first + text.size();
            // from_chars takes no sign, hex prefix or blanks, and only finite values pass below.
            const auto [end, error] = std::from_chars(first, last, value);
            // The number must use up the whole text: "5s" stops at the s and is refused. "86400"
            // passes, "86400.5" does not.
            if (text.empty() || error != std::errc() || end != last || !std::isfinite(value) ||
                value < 0.0 || (positive && value == 0.0) || value > kMaxSeconds) {
                return Shown(text) + " is not a number of seconds " + range;
            }
            return {};
        },
        "SECONDS " + range);
}

CLI::Validator OptionChecks::Seed() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::uint32_t value = 0;
            const char* first = text.data();
            const char* last = first + text.size();
            // Parsing into 32 bits makes 4294967296 an out-of-range error instead of a wrapped 0.
            const auto [end, error] = std::from_chars(first, last, value);
            if (text.empty() || error != std::errc() || end != last) {
                return Shown(text) + " is not a seed from 0 to 4294967295";
            }
            return {};
        },
        "SEED from 0 to 4294967295");
}

CLI::Validator OptionChecks::ServiceLocation() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.empty()) {
                return "an empty text names no backend service";
            }
            // Only a text with one of these prefixes must parse as a URL; another non-empty text
            // passes as it is.
            if ((text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0) &&
                !platform::backend::HttpTransport::ParseUrl(text)) {
                return "not http://HOST:PORT or https://HOST:PORT: \"" + Shown(text) + "\"";
            }
            return std::string();
        },
        "SERVICE");
}

}  // namespace headless
