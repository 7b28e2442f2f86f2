/*
 * Converts between SystemLanguage values and their names through one table indexed by the enum's
 * number, so both directions agree on spelling.
 */
#include "platform/engine/SystemLanguage.h"

#include <array>

namespace platform::engine {

namespace {

// Entries must stand in the enum's order, because position is the only link between them.
constexpr std::array<std::string_view, 43> kNames{
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hugarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
};

// Catches a language added on one side only; two swapped entries would still pass.
static_assert(kNames.size() == static_cast<std::size_t>(SystemLanguage::Unknown) + 1);

}  // namespace

std::string_view ToString(SystemLanguage language) {
    // A negative value becomes a huge index here, so the bounds check below covers it too.
    const auto index = static_cast<std::size_t>(language);
    return index < kNames.size() ? kNames[index] : std::string_view("Unknown");
}

// The match is case-sensitive: "english" gives nullopt, while "Unknown" is found like the rest.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            return static_cast<SystemLanguage>(i);
        }
    }
    return std::nullopt;
}

}  // namespace platform::engine
