#pragma once

#include <optional>
#include <string_view>

namespace platform::engine {

// The device's system language, by the engine's names (including its old spelling "Hugarian").
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hugarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

// The name the game compares against ("English", "ChineseSimplified", ...).
std::string_view ToString(SystemLanguage language);
// The language of a name, exactly as ToString writes it; nullopt for any other text.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);

}  // namespace platform::engine
