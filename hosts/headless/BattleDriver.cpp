/*
 * Turns scripted battle actions into simulated fingers, direct clicks on engine components and a
 * computer-played player. Touch actions find a control by name and keep one finger per control in
 * a shared state record, from the first touch until Release or Reset. Press, Look and
 * UntilBattleEnd step frames themselves, while Touch, Release and Joystick leave that to the
 * caller. The scripted player works indirectly: Bot records what is wanted, and a component that
 * outlives scene changes applies it to the current player in its Update.
 */
#include "BattleDriver.h"

#include <cmath>
#include <map>

#include "GameTimeWait.h"
#include "ScenarioError.h"
#include "battle/GameController.h"
#include "battle/WeaponChooseInGame.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Process.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/fpskit/AimBot.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/touch/Joystick.h"
#include "platform/touch/TouchControl.h"
#include "platform/touch/TouchInput.h"

namespace headless {

namespace {

using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Input;
using platform::engine::Vector2;

// Finger ids of the driver, one per control name, far above what a device hands out.
constexpr int kFirstFinger = 1000;

// Shared by the static methods and BotKeeper. An entry in the map means the driver holds a finger
// on that control, which is how Release and Joystick tell a held control from a free one.
struct DriverState {
    std::map<std::string, int> fingers;  // control name -> finger id down now
    // Reset does not wind this back, so a later finger gets a fresh id: touching A gives 1000,
    // touching B 1001, and A released and touched again 1002.
    int nextFinger = kFirstFinger;
    bool bot = false;
    std::string profile = "aim";
};

// Built on the first call, so it is ready whichever caller comes first.
DriverState& State() {
    static DriverState state;
    return state;
}

// Evaluated during static initialization for its side effect. The hook replaces the whole record,
// so ids start at 1000 again and the bot is off with the profile "aim".
const bool kResetRegistered = [] {
    platform::engine::Process::OnReset([] { State() = DriverState{}; });
    return true;
}();

platform::touch::TouchControl& Control(const std::string& name) {
    platform::touch::TouchControl* control = platform::touch::TouchInput::FindControl(name);
    // On a miss the message lists the names that do exist, so a typo in a script can be corrected
    // from the error alone.
    if (control == nullptr) {
        std::string known;
        for (platform::touch::TouchControl* c : platform::touch::TouchInput::Controls()) {
            known += (known.empty() ? "" : ", ") + std::string(c->name());
        }
        throw ScenarioError("expected a touch control named \"" + name + "\", found " +
                            (known.empty() ? std::string("none") : known));
    }
    return *control;
}

// Gives back the finger already on the control, or records a new one. Calling it marks the control
// as held, so callers follow it with BeginTouch.
int FingerFor(const std::string& name) {
    DriverState& state = State();
    auto found = state.fingers.find(name);
    if (found != state.fingers.end()) {
        return found->second;
    }
    const int finger = state.nextFinger++;
    state.fingers[name] = finger;
    return finger;
}

GameObject& Object(const std::string& nameOrPath) {
    GameObject* object = GameObject::Find(nameOrPath);
    if (object == nullptr) {
        throw ScenarioError("expected an active object \"" + nameOrPath + "\", found none");
    }
    return *object;
}

// Keeps the scripted player on whichever player the running battle has.
class BotKeeper : public platform::engine::Behaviour {
public:
    // Looks the player up afresh each frame, because a new battle brings a new player without a
    // bot. Between battles there is none and nothing is done.
    void Update() override {
        platform::fpskit::FPSPlayer* player = platform::fpskit::FPSPlayer::instance;
        if (player == nullptr) {
            return;
        }
        auto* bot = player->GetComponent<platform::fpskit::AimBot>();
        if (State().bot && bot == nullptr) {
            bot = player->gameObject().AddComponent<platform::fpskit::AimBot>();
        }
        // A script may change the profile mid-battle; a fresh bot takes the current one.
        if (State().bot &&
            (bot->GetInstanceID() != configured_ || State().profile != configuredProfile_)) {
            bot->UseProfile(State().profile);
            configured_ = bot->GetInstanceID();
            configuredProfile_ = State().profile;
        }
        // With the bot switched off a player may have no bot, hence the check. An existing one is
        // disabled rather than removed, so it can be switched on again later.
        if (bot != nullptr) {
            bot->player = player;
            if (bot->enabled() != State().bot) {
                bot->SetEnabled(State().bot);
            }
        }
    }

private:
    // The bot last given the profile, by instance id: a new bot may reuse an old one's address.
    int configured_ = 0;
    std::string configuredProfile_;
};

// Finds the existing keeper before creating one, so repeated Bot calls do not stack up several.
// The host object must survive scene loads, or the bot would stop after the first battle.
BotKeeper* Keeper() {
    if (auto* keeper = platform::engine::Object::FindObjectOfType<BotKeeper>(true)) {
        return keeper;
    }
    GameObject* host = GameObject::Create("ScenarioBot");
    platform::engine::Object::DontDestroyOnLoad(host);
    return host->AddComponent<BotKeeper>();
}

}  // namespace

void BattleDriver::Touch(const std::string& control) {
    platform::touch::TouchControl& target = Control(control);
    Input::BeginTouch(FingerFor(control), target.area().Center());
}

// The finger is ended before its entry is erased, since the id is read from that entry. Releasing
// a control that is not held is a script error.
void BattleDriver::Release(const std::string& control) {
    DriverState& state = State();
    const auto found = state.fingers.find(control);
    if (found == state.fingers.end()) {
        throw ScenarioError("expected a finger on \"" + control + "\", found none");
    }
    Input::EndTouch(found->second);
    state.fingers.erase(found);
}

void BattleDriver::Press(const std::string& control) {
    Touch(control);
    // The frame between the two calls lets the game see the finger down; without it both events
    // would fall into the same frame. The second step lets the release take effect before
    // returning.
    FrameLoop::Step();
    Release(control);
    FrameLoop::Step();
}

void BattleDriver::Joystick(const std::string& control, float x, float y) {
    auto* stick = dynamic_cast<platform::touch::Joystick*>(&Control(control));
    if (stick == nullptr) {
        throw ScenarioError("expected a joystick named \"" + control + "\"");
    }
    // Letting go of a stick that is not held is accepted quietly, unlike a plain Release.
    if (x == 0.0f && y == 0.0f) {
        if (State().fingers.count(control) != 0) {
            Release(control);
        }
        return;
    }
    const Vector2 center = stick->area().Center();
    const int finger = FingerFor(control);
    Input::BeginTouch(finger, center);
    // The offset scales with the stick's radius: x = 0.5 on a radius of 80 puts the finger 40
    // pixels right of the center.
    Input::MoveTouch(finger, center + Vector2{x, y} * stick->radius());
}

void BattleDriver::Look(const std::string& control, float dx, float dy, int frames) {
    platform::touch::TouchControl& pad = Control(control);
    const int finger = FingerFor(control);
    Vector2 at = pad.area().Center();
    Input::BeginTouch(finger, at);
    FrameLoop::Step();
    // The drag is cut into equal parts: dx = 100 over 4 frames moves 25 pixels per frame. `frames`
    // must be at least 1, as it is the divisor. With the frame for the touch and the one for the
    // release, the call takes frames + 2 frames.
    const Vector2 step{dx / static_cast<float>(frames), dy / static_cast<float>(frames)};
    for (int i = 0; i < frames; ++i) {
        at = at + step;
        Input::MoveTouch(finger, at);
        FrameLoop::Step();
    }
    Release(control);
    FrameLoop::Step();
}

// The first matching component wins, in the order button, toggle, weapon chooser. A button or
// toggle that refuses the click fails the script instead of being passed over.
void BattleDriver::Click(const std::string& name) {
    GameObject& object = Object(name);
    if (auto* button = object.GetComponent<platform::engine::ui::Button>()) {
        if (!button->Click()) {
            throw ScenarioError("expected \"" + name +
                                "\" to take a click, found it not "
                                "interactable");
        }
        return;
    }
    if (auto* toggle = object.GetComponent<platform::engine::ui::Toggle>()) {
        if (!toggle->Click()) {
            throw ScenarioError("expected \"" + name +
                                "\" to take a click, found it not "
                                "interactable");
        }
        return;
    }
    if (auto* chooser = object.GetComponent<WeaponChooseInGame>()) {
        chooser->OnPointerDown(&object);
        return;
    }
    throw ScenarioError("expected a button, toggle or panel at \"" + name + "\", found none");
}

std::string BattleDriver::Text(const std::string& name) {
    auto* text = Object(name).GetComponent<platform::engine::ui::Text>();
    if (text == nullptr) {
        throw ScenarioError("expected a text at \"" + name + "\", found none");
    }
    return text->text();
}

// Touches no player itself; the keeper picks the settings up on its next Update, so this may be
// called before a battle exists.
void BattleDriver::Bot(bool on, const std::string& profile) {
    State().bot = on;
    State().profile = profile;
    Keeper();
}

void BattleDriver::UntilBattleEnd(double maxSeconds) {
    auto ended = [] {
        GameController* battle = GameController::instance;
        return battle != nullptr && (battle->CurState() == GameController::GameStatu::SUCCESS ||
                                     battle->CurState() == GameController::GameStatu::FAILD);
    };
    if (GameController::instance == nullptr) {
        throw ScenarioError("expected a running battle, found none");
    }
    const double start = platform::engine::Time::timeAsDouble();
    // A second bound beside the game clock: the loop also ends by frame count if game time stands
    // still.
    const int maxFrames = GameTimeWait::FrameLimit(maxSeconds);
    for (int frame = 0; frame < maxFrames && !ended(); ++frame) {
        if (platform::engine::Time::timeAsDouble() - start > maxSeconds) {
            break;
        }
        FrameLoop::Step();
        // Checked after each step because a scene change can take the battle away. It also
        // guarantees that the failure message below has a battle to read from.
        if (GameController::instance == nullptr) {
            throw ScenarioError("expected the battle to end, found its scene gone");
        }
    }
    if (!ended()) {
        throw ScenarioError(
            "expected the battle to end within " + std::to_string(maxSeconds) +
            " s, found it running with " + std::to_string(GameController::instance->GetTimeLeft()) +
            " s on the clock and " + std::to_string(GameController::instance->GetLivePeople()) +
            " enemies left");
    }
}

// Ends the touches but keeps the bot settings and the id counter. No frame is stepped here.
void BattleDriver::Reset() {
    for (const auto& [name, finger] : State().fingers) {
        Input::EndTouch(finger);
    }
    State().fingers.clear();
}

}  // namespace headless
