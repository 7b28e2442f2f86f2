/*
 * Keeps the field's text and calls HandleTextChanged only when SetText brings a different string.
 */
#include "platform/uikit/Text.h"

namespace platform::uikit {

Text::Text() : Text(ElementKind::Text) {}

Text::Text(ElementKind kind) : Element(kind) {}

void Text::SetText(std::string_view text) {
    if (text_ == text) {
        return;
    }
    text_.assign(text);
    HandleTextChanged();
}

}  // namespace platform::uikit
