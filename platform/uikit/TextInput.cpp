/*
 * Plays the part of a typing player on a text field: typing focuses the field, cuts the text to
 * the limit, stores it and then raises the change event. Lengths are counted in UTF-8 code points
 * by skipping continuation bytes.
 */
#include "platform/uikit/TextInput.h"

namespace platform::uikit {

namespace {

// UTF-8 continuation bytes have the bit form 10xxxxxx, so any other byte starts a code point.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0u) == 0x80u;
}

}  // namespace

TextInput::TextInput() : Text(ElementKind::TextInput) {}

int TextInput::length() const {
    return CodePoints(text());
}

int TextInput::CodePoints(std::string_view text) {
    int count = 0;
    for (const char c : text) {
        if (!IsContinuation(static_cast<unsigned char>(c))) {
            ++count;
        }
    }
    return count;
}

// Cuts just before the code point that would exceed the count, so no character is split. For the
// bytes C3 A9 61 and a count of 1, C3 is counted, A9 is skipped, and the cut falls at index 2. The
// result is a view into the caller's bytes, not a copy.
std::string_view TextInput::Truncate(std::string_view text, int count) {
    if (count < 0) {
        return text;
    }
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) {
            if (seen == count) {
                return text.substr(0, i);
            }
            ++seen;
        }
    }
    return text;
}

void TextInput::Focus() {
    if (focused_) {
        return;
    }
    focused_ = true;
    EventContext context;
    context.sender = this;
    context.initiator = this;
    onFocusIn_.Call(context);
}

void TextInput::Type(std::string_view text) {
    Focus();
    const std::string_view kept = maxLength_ > 0 ? Truncate(text, maxLength_) : text;
    // Compared after the cut, so typing past the limit raises nothing when the kept part equals
    // the present text.
    if (kept == this->text()) {
        return;
    }
    SetText(kept);
    EventContext context;
    context.sender = this;
    context.initiator = this;
    onChanged_.Call(context);
}

void TextInput::Leave() {
    if (!focused_) {
        return;
    }
    focused_ = false;
    EventContext context;
    context.sender = this;
    context.initiator = this;
    onFocusOut_.Call(context);
}

void TextInput::Dispose() {
    if (isDisposed()) {
        return;
    }
    onChanged_.Clear();
    onFocusIn_.Clear();
    onFocusOut_.Clear();
    Text::Dispose();
}

}  // namespace platform::uikit
