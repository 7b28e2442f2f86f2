/*
 * Holds one process-wide language name, created on first use and put back to the default on a
 * process reset.
 */
#include "platform/l10n/Localization.h"

#include "platform/engine/Process.h"

namespace platform::l10n {

namespace {

constexpr std::string_view kDefaultLanguage = "English";

std::string& Current() {
    static std::string language(kDefaultLanguage);
    // A static initialiser runs once, so the reset handler is registered once however often the
    // name is read.
    static const bool hooked = [] {
        engine::Process::OnReset([] { language = kDefaultLanguage; });
        return true;
    }();
    (void)hooked;
    return language;
}

}  // namespace

const std::string& Localization::CurrentLanguage() {
    return Current();
}

void Localization::SetCurrentLanguage(std::string_view language) {
    Current() = language;
}

}  // namespace platform::l10n
