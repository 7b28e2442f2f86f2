/*
 * Holds one optional translation document for the process and answers lookups from it, or with
 * nullopt while none is installed.
 */
#include "platform/uikit/StringSource.h"

#include <memory>

#include "platform/engine/Process.h"

namespace platform::uikit {

namespace {

struct State {
    std::unique_ptr<l10n::TranslationDocument> document;
    State() {
        engine::Process::OnReset([this] { document.reset(); });
    }
};

State& S() {
    // Never deleted, because the reset hook keeps a pointer to this object.
    static State* state = new State();
    return *state;
}

}  // namespace

void StringSource::Install(l10n::TranslationDocument document) {
    S().document = std::make_unique<l10n::TranslationDocument>(std::move(document));
}

void StringSource::Uninstall() {
    S().document.reset();
}

bool StringSource::installed() {
    return S().document != nullptr;
}

// The pointer dangles after the next Install, Uninstall or process reset, so callers must not keep
// it.
const l10n::TranslationDocument* StringSource::document() {
    return S().document.get();
}

std::optional<std::string_view> StringSource::Find(std::string_view package, std::string_view item,
                                                   std::string_view part) {
    if (!S().document) {
        return std::nullopt;
    }
    return S().document->Find(package, item, part);
}

}  // namespace platform::uikit
