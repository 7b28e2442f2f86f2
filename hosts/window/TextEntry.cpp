/*
 * Links one text field of the game to SDL's text input. Follow is given the tapped field each
 * frame and opens or switches typing when it changes; Commit and Key then edit that field, and
 * Leave ends it. The field is held weakly, so edits to one that is gone do nothing.
 */
#include "TextEntry.h"

#include <SDL.h>

#include "Letterbox.h"

#include "platform/uikit/TextInput.h"
#include "platform/uikit/UIDriver.h"
#include "platform/uikit/UIError.h"

namespace window {

namespace {

using platform::uikit::TextInput;

void TypeInto(TextInput& input, const std::string& text) {
    try {
        platform::uikit::UIDriver::Type(input, text);
    } catch (const platform::uikit::UIError&) {
        // the field went away or was hidden while typing: the keys go nowhere
    }
}

}  // namespace

// Steps back over whole UTF-8 characters: for "aé", three bytes, it passes the continuation byte
// at 2, stops at the lead byte at 1 and keeps "a". Empty text stays empty.
std::string TextEntry::WithoutLastCharacter(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0) {
        --end;
        // Continuation bytes (10xxxxxx) belong to the character that starts before them.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) {
            break;
        }
    }
    return text.substr(0, end);
}

void TextEntry::Follow(TextInput* input, const Letterbox& letterbox, float pointsPerPixelX,
                       float pointsPerPixelY) {
    const auto current = field_.lock();
    // Called every frame, so an unchanged field must not be focused again.
    if (current.get() == input) {
        if (current != nullptr && (current->isDisposed() || !current->onStage())) {
            Leave();
        }
        return;
    }
    Leave();
    if (input == nullptr) {
        return;
    }
    field_ = std::static_pointer_cast<TextInput>(input->shared_from_this());
    input->Focus();
    // The input method's window opens next to the field.
    const platform::engine::Vector2 topLeft = letterbox.ToDrawable(input->LocalToGlobal({0, 0}));
    const platform::engine::Vector2 bottomRight =
        letterbox.ToDrawable(input->LocalToGlobal({input->width(), input->height()}));
    SDL_Rect rect{static_cast<int>(topLeft.x * pointsPerPixelX),
                  static_cast<int>(topLeft.y * pointsPerPixelY),
                  static_cast<int>((bottomRight.x - topLeft.x) * pointsPerPixelX),
                  static_cast<int>((bottomRight.y - topLeft.y) * pointsPerPixelY)};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void TextEntry::Commit(const std::string& text) {
    const auto field = field_.lock();
    if (field == nullptr || text.empty()) {
        return;
    }
    // Type is given the whole new text, not just the added part; backspace works the same way.
    TypeInto(*field, field->text() + text);
}

// True means the key is used up. Letters return false here because their text arrives through
// Commit.
bool TextEntry::Key(int sdlKeycode) {
    const auto field = field_.lock();
    if (field == nullptr) {
        return false;
    }
    switch (sdlKeycode) {
        case SDLK_BACKSPACE:
            if (!field->text().empty()) {
                TypeInto(*field, WithoutLastCharacter(field->text()));
            }
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            Leave();
            return true;
        default:
            return false;
    }
}

void TextEntry::Leave() {
    const auto field = field_.lock();
    // Cleared before the field is told, so anything that runs on leaving finds no field open.
    field_.reset();
    Stop();
    if (field != nullptr && !field->isDisposed()) {
        try {
            platform::uikit::UIDriver::Leave(*field);
        } catch (const platform::uikit::UIError&) {
            field->Leave();  // hidden meanwhile: it still loses the focus
        }
    }
}

void TextEntry::Stop() {
    // Leave also runs when nothing was open, hence the check.
    if (SDL_IsTextInputActive()) {
        SDL_StopTextInput();
    }
}

}  // namespace window
