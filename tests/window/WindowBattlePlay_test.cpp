/*
 * Plays battles by pushing synthetic SDL events into the queue and then running frames, which is
 * when the game reads them; a pushed event alone changes nothing. The helpers of the fixture build
 * touch, key and mouse events, and the tests compare player position, input record and HUD texts
 * before and after. The two whole-battle tests form a control loop: measure the angle to the
 * nearest enemy, turn it into a small drag, run a frame, measure again. Battles start either
 * directly through BattleStart or by tapping through the hall, and the booted game comes from the
 * base fixture.
 */
#include <cmath>
#include <functional>
#include <string>
#include <optional>

#include <gtest/gtest.h>

#include "BattleStart.h"
#include "HudLayout.h"
#include "WindowGame.h"
#include "battle/GameController.h"

#include "platform/engine/Camera.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Text.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/touch/TouchControl.h"

namespace window_battle_play_test {

namespace {

using platform::engine::Vector2;
using platform::engine::Vector3;

constexpr float kDegrees = 180.0f / 3.14159265f;

// Battles played in the window only through SDL's events, as a person plays them: fingers on
// the touch screen, or the mouse and the keys.
class WindowBattlePlayTest : public WindowGameTest {
protected:
    // These values must be set in the constructor: SetUp copies the window size into the options
    // and opens the host from them, so a later change would not reach the window.
    WindowBattlePlayTest() {
        // A smaller window keeps the software rasterizer's frames quick; the stage scales.
        windowWidth = 640;
        windowHeight = 360;
        // Other tests' windows open on the same display meanwhile and take the focus.
        options_.pauseWhenUnfocused = false;
    }

    // Takes stage coordinates. SDL reports touches as fractions of the window, so the point goes
    // to window points first and is then divided by the window's size: with a 1280x720 stage
    // filling a 640x360 window, (860, 300) becomes (430, 150) and then about (0.672, 0.417). The
    // finger id ties a press, its motions and its lift into one gesture.
    void Finger(Uint32 type, SDL_FingerID finger, Vector2 design) {
        window::GameWindow& window = host_->window();
        int width = 0;
        int height = 0;
        // The size in window points, not drawable pixels, matches the unit WindowPoint returns, so
        // the fraction also holds on high-density displays.
        SDL_GetWindowSize(window.sdl(), &width, &height);
        const SDL_Point at = WindowPoint(design);
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = finger;
        event.tfinger.x = static_cast<float>(at.x) / static_cast<float>(width);
        event.tfinger.y = static_cast<float>(at.y) / static_cast<float>(height);
        event.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
        // A fatal assertion here leaves only this helper; the calling test runs on, already marked
        // as failed.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // Pushing an event does not alter SDL's own keyboard state, so SDL_GetKeyboardState would not
    // show the key. A press needs its own SDL_KEYUP later to end it.
    void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = host_->window().id();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // Carries no position, unlike PushMouse, so it suits battle controls under a captured pointer
    // and not clicks on a particular element.
    void MouseButton(Uint32 type, Uint8 button) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = host_->window().id();
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // Only the relative motion is filled in. Positive `dy` means downwards, as in SDL, so callers
    // negate an upward angle.
    void MouseLook(int dx, int dy) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = host_->window().id();
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // The touch control's area on the stage.
    static Vector2 CentreOfControl(const char* name) {
        const auto* object = platform::engine::GameObject::Find(name);
        EXPECT_NE(object, nullptr) << name;
        const auto* control = object->GetComponent<platform::touch::TouchControl>();
        EXPECT_NE(control, nullptr) << name;
        // The control's area is mapped to the stage because Finger expects stage coordinates.
        const platform::render::Rect area = window::HudLayout::TouchArea(control->area());
        return {area.x + area.width * 0.5f, area.y + area.height * 0.5f};
    }

    // A missing object gives an empty string; std::stoi throws on that, which gtest reports as a
    // failure of the calling test.
    static std::string UiText(const char* name) {
        const auto* object = platform::engine::GameObject::Find(name);
        return object ? object->GetComponent<platform::engine::ui::Text>()->text() : "";
    }

    // False for every state but INGAME, a win and a defeat alike, so callers that loop on it must
    // check the outcome afterwards.
    static bool Fighting() {
        return GameController::instance != nullptr &&
               GameController::instance->CurState() == GameController::GameStatu::INGAME;
    }

    // How far the view must turn, right and up in degrees, to look at the nearest living
    // enemy's chest, and how far away it is; none while no enemy stands.
    struct Aim {
        // Negative is left; the range is -180 to 180, with the extremes straight behind the view.
        float right = 0.0f;
        // Negative is down; the range is -90 to 90, as the horizontal distance it is measured
        // against is never negative.
        float up = 0.0f;
        float distance = 0.0f;
    };
    // Scans every behaviour for enemies and keeps the closest; of two equally far, the first found
    // stays. Walls are not considered, so the chosen enemy may be out of sight.
    static std::optional<Aim> AimAtNearestEnemy() {
        const platform::engine::Camera* camera = platform::engine::Camera::main();
        if (camera == nullptr) {
            return std::nullopt;
        }
        const platform::engine::Transform& view = camera->transform();
        std::optional<Aim> best;
        for (platform::engine::Behaviour* behaviour : platform::engine::detail::AllBehaviours()) {
            const auto* enemy = dynamic_cast<platform::fpskit::EnemyAI*>(behaviour);
            // A dead enemy must be skipped, or the aim could stay on a body while others are still
            // standing.
            if (enemy == nullptr || !enemy->isActiveAndEnabled() ||
                enemy->state == platform::fpskit::EnemyAI::State::Dead) {
                continue;
            }
            const Vector3 chest = enemy->transform().position() + Vector3{0.0f, 1.1f, 0.0f};
            // In the camera's space x is right, y up and z forward, so the angles come out
            // relative to where the view points now.
            const Vector3 local = view.InverseTransformPoint(chest);
            const float distance = local.magnitude();
            if (!best || distance < best->distance) {
                // For a chest at (1, -0.5, 10) this gives about 5.7 degrees right, 2.8 degrees
                // down and a distance of about 10.06.
                best = Aim{std::atan2(local.x, local.z) * kDegrees,
                           std::atan2(local.y, std::hypot(local.x, local.z)) * kDegrees,
                           distance};
            }
        }
        return best;
    }

    // Turning by `degrees`, as pixels of a drag: a gentle gain, so that the view settles on
    // the target instead of swinging past it, and at least enough to get past the look's dead
    // zone while off by more than a little.
    static int Pixels(float degrees) {
        // For example 0.2 gives 0, 2 gives 6, -2 gives -6, 10.4 gives 10 and 90 gives 25. The
        // result is a drag length, not an exact conversion: the callers measure the remaining
        // angle again on the next pass.
        if (std::fabs(degrees) < 0.3f) {
            return 0;
        }
        const float pixels = std::clamp(degrees, -25.0f, 25.0f);
        return static_cast<int>(std::lround(std::fabs(pixels) < 6.0f ? std::copysign(6.0f, pixels)
                                                                       : pixels));
    }

    // Leaves the settlement for the hall by pressing its button (a click or a finger).
    void LeaveSettlementForTheHall(bool touch) {
        ASSERT_TRUE(Play("until-open GAMEOVER_UI 10\n"
                         "wait 2.5\n"
                         "until-shown 0/Settlement/Btn_Hall 5\n"));
        // The two branches need different units: Finger converts from stage coordinates itself,
        // while CentreOf already returns the window point that PushMouse wants.
        if (touch) {
            const platform::uikit::Element& button =
                headless::ElementPath::Resolve("0/Settlement/Btn_Hall");
            const Vector2 design =
                button.LocalToGlobal({button.width() / 2.0f, button.height() / 2.0f});
            // An id apart from the battle's fingers 1 to 3. The frame between press and lift lets
            // the game see them as separate steps.
            Finger(SDL_FINGERDOWN, 7, design);
            PlayFrames(1);
            Finger(SDL_FINGERUP, 7, design);
        } else {
            const SDL_Point at = CentreOf("0/Settlement/Btn_Hall");
            PushMouse(SDL_MOUSEBUTTONDOWN, at);
            PlayFrames(1);
            PushMouse(SDL_MOUSEBUTTONUP, at);
        }
        PlayFrames(2);
        // Back in the hall, the calendar not yet claimed today pops up again over it.
        ASSERT_TRUE(Play("until-open SEVENDAY_UI 10\n"
                         "expect-open HALL_UI\n"
                         "expect-scene Main\n"));
    }
};

TEST_F(WindowBattlePlayTest, OneThumbMovesWhileTheOtherLooksAndAThirdFingerFires) {
    ASSERT_TRUE(window::BattleStart::Enter({"ChooseMapBtn1", 1, ""}, err_)) << err_.str();
    ASSERT_TRUE(Play("wait 3\n"));
    auto* player = platform::fpskit::FPSPlayer::instance;
    ASSERT_NE(player, nullptr);
    // Position, direction and clip are taken before any finger lands, so each later check measures
    // only what the gestures caused.
    const Vector3 startAt = player->transform().position();
    const Vector3 startForward = platform::engine::Camera::main()->transform().forward();
    const std::string startClip = UiText("Text_Clip");

    const Vector2 stick = CentreOfControl("moveJoystick");
    const Vector2 fire = CentreOfControl("Fire");
    const Vector2 look{860.0f, 300.0f};  // on the look pad, clear of the buttons
    // All three presses are queued before one frame runs, so the fingers are down together.
    Finger(SDL_FINGERDOWN, 1, stick);
    Finger(SDL_FINGERDOWN, 2, look);
    Finger(SDL_FINGERDOWN, 3, fire);
    PlayFrames(1);
    // Stage y grows downwards, so subtracting pushes the stick forwards; the press at the centre
    // was its neutral point.
    Finger(SDL_FINGERMOTION, 1, {stick.x, stick.y - 140.0f});  // pushed all the way up
    for (int frame = 1; frame <= 30; ++frame) {
        // Positions are absolute: the finger goes from x 864 in the first step to 980 in the last.
        Finger(SDL_FINGERMOTION, 2, {look.x + 4.0f * frame, look.y});
        PlayFrames(1);
    }
    const Vector3 movedBy = player->transform().position() - startAt;
    const Vector3 forward = platform::engine::Camera::main()->transform().forward();
    EXPECT_GT(Vector3::Dot(movedBy, startForward), 1.0f) << "walked forwards";
    // The signed angle about the vertical axis: the cross product's y acts as the sine and the dot
    // product as the cosine. Only its size is checked below.
    const float turned = std::atan2(Vector3::Cross(startForward, forward).y,
                                    Vector3::Dot(startForward, forward)) * kDegrees;
    EXPECT_GT(std::fabs(turned), 5.0f) << "turned while walking";
    EXPECT_NE(UiText("Text_Clip"), startClip) << "and fired meanwhile";

    for (SDL_FingerID finger : {1, 2, 3}) {
        // Lifting all of them at the look position is fine, since the id decides which gesture
        // ends.
        Finger(SDL_FINGERUP, finger, look);
    }
    // The lifts must take effect before the second snapshot, or the last step and shot would count
    // as movement after release.
    PlayFrames(2);
    const Vector3 stoppedAt = player->transform().position();
    const std::string stoppedClip = UiText("Text_Clip");
    PlayFrames(20);
    EXPECT_LT(Vector3::Distance(player->transform().position(), stoppedAt), 0.05f)
        << "the lifted stick stops the walk";
    EXPECT_EQ(UiText("Text_Clip"), stoppedClip) << "the lifted finger stops the fire";
}

TEST_F(WindowBattlePlayTest, AFingerTapsTheHudsButtonsAndAPressThatWandersOffTapsNothing) {
    ASSERT_TRUE(window::BattleStart::Enter({"ChooseMapBtn1", 1, ""}, err_)) << err_.str();
    ASSERT_TRUE(Play("wait 2\n"));
    auto* player = platform::fpskit::FPSPlayer::instance;
    ASSERT_NE(player, nullptr);
    // Damage is set directly so that the healing at the end can be seen.
    player->hitPoints = player->maximumHitPoints * 0.5f;
    const auto* kit = platform::engine::GameObject::Find("Button_Health");
    ASSERT_NE(kit, nullptr);
    const platform::render::Rect box = window::HudLayout::StageBox(*kit);
    const Vector2 centre{box.x + box.width * 0.5f, box.y + box.height * 0.5f};
    const int kits = std::stoi(UiText("Text_HealthNum"));
    ASSERT_GT(kits, 0);

    Finger(SDL_FINGERDOWN, 4, centre);
    PlayFrames(1);
    // A full box height below the centre is half a height past the lower edge.
    Finger(SDL_FINGERUP, 4, {centre.x, centre.y + box.height});  // lifted below the button
    PlayFrames(2);
    EXPECT_EQ(std::stoi(UiText("Text_HealthNum")), kits);

    // The same finger id is used again, which also shows that the abandoned press left nothing
    // behind.
    Finger(SDL_FINGERDOWN, 4, centre);
    PlayFrames(1);
    Finger(SDL_FINGERUP, 4, centre);
    PlayFrames(2);
    EXPECT_EQ(std::stoi(UiText("Text_HealthNum")), kits - 1);
    EXPECT_GT(player->hitPoints, player->maximumHitPoints * 0.5f);
}

// Each desktop control through the window's events, into the record the bots fill too.
TEST_F(WindowBattlePlayTest, EveryDesktopControlReachesTheBattle) {
    ASSERT_TRUE(window::BattleStart::Enter({"ChooseMapBtn1", 1, ""}, err_)) << err_.str();
    ASSERT_TRUE(Play("wait 2\n"));
    PlayFrames(1);  // the pointer is captured
    auto* player = platform::fpskit::FPSPlayer::instance;
    ASSERT_NE(player, nullptr);
    // A reference, not a copy, so the `held` checks below read the values of the latest frame.
    const platform::fpskit::InputRecord& record = player->input;

    const struct {
        const char* what;
        std::function<void()> press;
        std::function<void()> release;
        std::function<bool()> held;
    } holds[] = {
        {"W walks", [&] { Key(SDL_KEYDOWN, SDLK_w); }, [&] { Key(SDL_KEYUP, SDLK_w); },
         [&] { return record.moveY > 0.9f; }},
        {"S backs", [&] { Key(SDL_KEYDOWN, SDLK_s); }, [&] { Key(SDL_KEYUP, SDLK_s); },
         [&] { return record.moveY < -0.9f; }},
        {"A steps left", [&] { Key(SDL_KEYDOWN, SDLK_a); }, [&] { Key(SDL_KEYUP, SDLK_a); },
         [&] { return record.moveX < -0.9f; }},
        {"D steps right", [&] { Key(SDL_KEYDOWN, SDLK_d); }, [&] { Key(SDL_KEYUP, SDLK_d); },
         [&] { return record.moveX > 0.9f; }},
        {"the left button fires", [&] { MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT); },
         [&] { MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT); },
         [&] { return record.fireHold; }},
        {"the right button zooms", [&] { MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT); },
         [&] { MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT); },
         [&] { return record.zoomHold; }},
        {"space jumps", [&] { Key(SDL_KEYDOWN, SDLK_SPACE); }, [&] { Key(SDL_KEYUP, SDLK_SPACE); },
         [&] { return record.jumpHold; }},
        {"the mouse looks", [&] { MouseLook(20, 0); }, [] {},
         [&] { return record.lookX > 0.0f; }},
    };
    // Each control is released and seen to end before the next one starts, so no row can pass on
    // input left from another. Looking has nothing to release: its value must fall back to zero
    // once no more motion arrives.
    for (const auto& c : holds) {
        SCOPED_TRACE(c.what);
        c.press();
        PlayFrames(2);
        EXPECT_TRUE(c.held());
        c.release();
        PlayFrames(3);
        EXPECT_FALSE(c.held());
    }

    // R reloads a magazine that is not full.
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PlayFrames(20);
    MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    PlayFrames(2);
    // `rfind("30/", 0)` returns 0 only if the text starts with "30/". Without this check the
    // reload test below would also pass with a magazine that had never been used.
    ASSERT_NE(UiText("Text_Clip").rfind("30/", 0), 0u) << "shots were fired";
    Key(SDL_KEYDOWN, SDLK_r);
    PlayFrames(2);
    Key(SDL_KEYUP, SDLK_r);
    ASSERT_TRUE(Play("wait 3\n"));
    EXPECT_EQ(UiText("Text_Clip").rfind("30/", 0), 0u) << UiText("Text_Clip");

    // G throws one of the grenades, H uses a kit on a hurt player.
    const struct {
        const char* what;
        SDL_Keycode key;
        const char* count;
    } uses[] = {{"G throws a grenade", SDLK_g, "Text_GrenadeNum"},
                {"H uses a medical kit", SDLK_h, "Text_HealthNum"}};
    player->hitPoints = player->maximumHitPoints * 0.5f;
    for (const auto& c : uses) {
        SCOPED_TRACE(c.what);
        const int before = std::stoi(UiText(c.count));
        ASSERT_GT(before, 0);
        Key(SDL_KEYDOWN, c.key);
        PlayFrames(2);
        Key(SDL_KEYUP, c.key);
        ASSERT_TRUE(Play("wait 1.5\n"));
        EXPECT_EQ(std::stoi(UiText(c.count)), before - 1);
    }
    EXPECT_GT(player->hitPoints, player->maximumHitPoints * 0.5f);

    // Esc opens the battle's settings, which frees the pointer.
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    PlayFrames(2);
    Key(SDL_KEYUP, SDLK_ESCAPE);
    PlayFrames(2);
    ASSERT_TRUE(Play("expect-open GAMESETTING_UI\n"));
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
}

TEST_F(WindowBattlePlayTest, AWholeBattleFromTheHallWithTouchThroughTheSettlementAndBack) {
    ASSERT_TRUE(Play("tap 0/Hall/Hallmiddle/Btn_Battle\n"
                     "until-shown ?name=Btn_Map1;under=0/Mapbig 5\n"
                     "tap ?name=Btn_Map1;under=0/Mapbig\n"
                     "until-shown 0/Mapsmall/Battle 5\n"
                     "tap 0/Mapsmall/Battle\n"
                     "wait 6.5\n"));
    // Without this the loop below could end at once and blame the fight for a battle that never
    // began.
    ASSERT_TRUE(Fighting());
    const Vector2 stick = CentreOfControl("moveJoystick");
    const Vector2 fire = CentreOfControl("Fire");
    const Vector2 lookStart{860.0f, 300.0f};
    Vector2 look = lookStart;
    Finger(SDL_FINGERDOWN, 1, stick);
    Finger(SDL_FINGERDOWN, 2, look);
    // What was last sent for the fire finger and the stick, so that events go out only on a
    // change.
    bool firing = false;
    bool walking = false;
    // At most 5400 passes, so a battle that is never decided still ends, and then fails the check
    // for a win.
    for (int frame = 0; frame < 60 * 90 && Fighting(); ++frame) {
        const std::optional<Aim> aim = AimAtNearestEnemy();
        if (aim) {
            // The look finger drags; near the pad's edge it lifts and starts again.
            look.x += static_cast<float>(Pixels(aim->right));
            // Subtracted because stage y grows downwards: an aim 10 degrees too low moves the
            // finger from 300 to 290.
            look.y -= static_cast<float>(Pixels(aim->up));
            // At the full 25 per pass to the right, the finger goes from 860 to 985 in five
            // passes; the sixth reaches 1010 and starts over.
            if (look.x < 700.0f || look.x > 1000.0f || look.y < 120.0f || look.y > 600.0f) {
                Finger(SDL_FINGERUP, 2, look);
                // The lift needs a frame of its own, so that the jump back to the start is a new
                // press and not a long drag the other way.
                PlayFrames(1);
                look = lookStart;
                Finger(SDL_FINGERDOWN, 2, look);
            } else {
                Finger(SDL_FINGERMOTION, 2, look);
            }
            // Wider than the 0.3 degrees at which Pixels stops turning, so firing begins while the
            // view is still settling.
            const bool onTarget = std::fabs(aim->right) < 3.0f && std::fabs(aim->up) < 4.0f;
            if (onTarget != firing) {
                Finger(onTarget ? SDL_FINGERDOWN : SDL_FINGERUP, 3, fire);
                firing = onTarget;
            }
            // Walks only when roughly facing the enemy: at a distance of 15 it walks at 10 degrees
            // off, but at 30 degrees it turns first.
            const bool far = aim->distance > 12.0f && std::fabs(aim->right) < 20.0f;
            if (far != walking) {
                // The stick finger stays down throughout; going back to the centre is what stops
                // the walk.
                Finger(SDL_FINGERMOTION, 1, {stick.x, far ? stick.y - 140.0f : stick.y});
                walking = far;
            }
        }
        PlayFrames(1);
    }
    // Finger 3 may already be up here; its lift is sent regardless of `firing`.
    for (SDL_FingerID finger : {1, 2, 3}) {
        Finger(SDL_FINGERUP, finger, lookStart);
    }
    PlayFrames(1);
    ASSERT_EQ(GameController::instance->CurState(), GameController::GameStatu::SUCCESS)
        << "won by touch alone";
    LeaveSettlementForTheHall(true);
}

TEST_F(WindowBattlePlayTest, AWholeBattleFromTheHallWithMouseAndKeysThroughTheSettlementAndBack) {
    ASSERT_TRUE(Play("tap 0/Hall/Hallmiddle/Btn_Battle\n"
                     "until-shown ?name=Btn_Map1;under=0/Mapbig 5\n"
                     "tap ?name=Btn_Map1;under=0/Mapbig\n"
                     "until-shown 0/Mapsmall/Battle 5\n"
                     "tap 0/Mapsmall/Battle\n"
                     "wait 6.5\n"));
    ASSERT_TRUE(Fighting());
    PlayFrames(1);  // the pointer is captured for looking
    bool firing = false;
    bool walking = false;
    for (int frame = 0; frame < 60 * 90 && Fighting(); ++frame) {
        if (const std::optional<Aim> aim = AimAtNearestEnemy()) {
            // Relative motion has no position to run out of, so unlike the touch finger it never
            // has to start over.
            MouseLook(Pixels(aim->right), -Pixels(aim->up));
            const bool onTarget = std::fabs(aim->right) < 3.0f && std::fabs(aim->up) < 4.0f;
            if (onTarget != firing) {
                MouseButton(onTarget ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
                firing = onTarget;
            }
            const bool far = aim->distance > 12.0f && std::fabs(aim->right) < 20.0f;
            if (far != walking) {
                Key(far ? SDL_KEYDOWN : SDL_KEYUP, SDLK_w);
                walking = far;
            }
        }
        PlayFrames(1);
    }
    ASSERT_EQ(GameController::instance->CurState(), GameController::GameStatu::SUCCESS)
        << "won by mouse and keys alone";
    LeaveSettlementForTheHall(false);
}

}  // namespace

}  // namespace window_battle_play_test
