#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/uikit/Text.h"

namespace platform::uikit {

// An editable text. What the player types raises onChanged; leaving the field raises
// onFocusOut. Text set by code raises nothing and is not limited.
class TextInput : public Text {
public:
    TextInput();

    // Characters (UTF-8 code points) the player may type; 0 means no limit.
    int maxLength() const { return maxLength_; }
    void SetMaxLength(int length) { maxLength_ = length < 0 ? 0 : length; }
    const std::string& promptText() const { return promptText_; }
    void SetPromptText(std::string text) { promptText_ = std::move(text); }
    bool focused() const { return focused_; }
    // The text's length in characters (UTF-8 code points).
    int length() const;

    EventListener& onChanged() { return onChanged_; }
    EventListener& onFocusIn() { return onFocusIn_; }
    EventListener& onFocusOut() { return onFocusOut_; }

    // What a player does: focus the field (raises onFocusIn when it was not focused), replace
    // its text with `text` cut to maxLength (raises onChanged when the text changed), leave it
    // (raises onFocusOut when it was focused).
    void Focus();
    void Type(std::string_view text);
    void Leave();

    void Dispose() override;

    // The first `count` code points of UTF-8 `text`.
    static std::string_view Truncate(std::string_view text, int count);
    static int CodePoints(std::string_view text);

private:
    int maxLength_ = 0;
    std::string promptText_;
    bool focused_ = false;
    EventListener onChanged_;
    EventListener onFocusIn_;
    EventListener onFocusOut_;
};

}  // namespace platform::uikit
