#pragma once

#include <memory>
#include <string>

namespace platform::uikit {
class TextInput;
}

namespace window {

class Letterbox;

// Typing into the text input a tap focused, through the desktop's text input (and its input
// method, so Chinese and Japanese can be composed): committed text is added to the field,
// Backspace takes the last character, Return or Escape leaves the field, as does a tap
// elsewhere. The field is changed the way UIDriver types, so the game sees what a player's
// keyboard gives it.
class TextEntry {
public:
    // The field to type into now (null: none); a different one leaves the old one first.
    void Follow(platform::uikit::TextInput* input, const Letterbox& letterbox,
                float pointsPerPixelX, float pointsPerPixelY);
    bool active() const { return !field_.expired(); }

    // Text the input method committed (UTF-8).
    void Commit(const std::string& text);
    // Whether the key was for the field (Backspace, Return, Escape while typing).
    bool Key(int sdlKeycode);
    // Leaves the field, if any.
    void Leave();

    // UTF-8 `text` without its last character.
    static std::string WithoutLastCharacter(const std::string& text);

private:
    void Stop();

    std::weak_ptr<platform::uikit::TextInput> field_;
};

}  // namespace window
