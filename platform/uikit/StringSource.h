#pragma once

#include <optional>
#include <string_view>

#include "platform/l10n/TranslationDocument.h"

namespace platform::uikit {

// The installed translation strings. Components built from packages take the texts of their
// parts from it, looked up by package name, item name and part name; a part without an entry
// keeps its authored text. Installing replaces the earlier document; a process reset removes it.
class StringSource {
public:
    static void Install(l10n::TranslationDocument document);
    static void Uninstall();
    static bool installed();
    // The installed document, or null.
    static const l10n::TranslationDocument* document();
    static std::optional<std::string_view> Find(std::string_view package, std::string_view item,
                                                std::string_view part);
};

}  // namespace platform::uikit
