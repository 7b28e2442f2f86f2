#pragma once

#include <string>
#include <string_view>

namespace platform::l10n {

// The localisation package: its current language, by name ("English", "Chinese",
// "ChineseTraditional", "Japanese", "Portuguese", ...). "English" at launch and after a process
// reset. The name is stored as given; the package does not judge it.
class Localization {
public:
    static const std::string& CurrentLanguage();
    static void SetCurrentLanguage(std::string_view language);
};

}  // namespace platform::l10n
