#pragma once

#include <array>
#include <optional>

#include <SDL_keycode.h>

#include "platform/engine/Vector2.h"

namespace window {

// Mouse and keyboard in a battle, played as buttons and fingers of the battle's own touch
// controls, so they fill the player's input record exactly as touch does (and as the headless
// bot's record is read): W A S D hold the engine buttons the battle reads ("Forward", "Left",
// "Back", "Right"); mouse motion drags a finger over the look pad ("rotatePad"); the left and
// right mouse buttons, R and space hold a finger on "Fire", "Zoom", "Reload" and "Jump". G and H
// do what the HUD's grenade and medical kit buttons do, Esc clicks its settings button; the number keys choose the first,
// second, ... weapon the player carries. Controls the battle does not show (no pad, a hidden
// button) are left alone.
class DesktopBattleControls {
public:
    enum class Control { Forward, Back, Left, Right, Fire, Zoom, Reload, Jump };
    static constexpr int kControlCount = 8;
    // Engine finger ids of the played fingers, clear of the mouse's and the touch screen's.
    static constexpr int kFirstFinger = 900;

    // The control a key plays; none for other keys.
    static std::optional<Control> ForKey(SDL_Keycode key);

    enum class Action { Grenade, MedicalKit, Settings };
    // G and H.
    static std::optional<Action> ActionForKey(SDL_Keycode key);
    // 1 to 9 for the number keys.
    static std::optional<int> WeaponForKey(SDL_Keycode key);

    void Set(Control control, bool held);
    // Mouse motion in screen pixels, right and down positive.
    void AddLook(float dx, float dy);
    // Done at the next Apply.
    void Do(Action action);
    // The `place`-th weapon the player carries (1 the first), at the next Apply.
    void ChooseWeapon(int place);
    // Once before each game frame: brings the engine's buttons and touches up to what is held.
    void Apply();
    // Lifts every finger and button (the window lost focus, the battle ended).
    void ReleaseAll();

private:
    void DoActions();

    bool grenade_ = false;
    bool medicalKit_ = false;
    bool settings_ = false;
    int weaponPlace_ = 0;
    std::array<bool, kControlCount> held_{};
    std::array<bool, kControlCount> applied_{};
    platform::engine::Vector2 look_{};
    platform::engine::Vector2 lookFinger_{};
    platform::engine::Vector2 lookStart_{};
    bool lookDown_ = false;
};

}  // namespace window
