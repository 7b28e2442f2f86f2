/*
 * Turns a stored preference into one line of text, in a form chosen by which alternative the
 * variant holds.
 */
#include "PreferenceText.h"

#include <charconv>

namespace headless {

std::string PreferenceText::Format(const platform::engine::PreferenceValue& value) {
    if (const int* number = std::get_if<int>(&value)) {
        return std::to_string(*number);
    }
    if (const float* number = std::get_if<float>(&value)) {
        char text[32];
        // to_chars writes no terminating zero, so the text ends at result.ptr; 32 bytes hold the
        // shortest form of any float.
        const auto result = std::to_chars(text, text + sizeof text, *number);
        return std::string(text, result.ptr);
    }
    std::string text;
    for (const char c : std::get<std::string>(value)) {
        switch (c) {
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            case '\t':
                text += "\\t";
                break;
            default:
                text += c;
        }
    }
    return text;
}

}  // namespace headless
