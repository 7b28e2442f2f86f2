#pragma once

#include <memory>

#include "ui/framework/FGUIMediator.h"
#include "ui/screens/BackKey.h"

#include "platform/engine/ObjectRef.h"

namespace Luckdraw {
class UI_Luckdraw;
}

namespace platform::engine {
class AudioClip;
class AudioSource;
class GameObject;
class Transform;
}  // namespace platform::engine

// The lucky-draw wheel of eight prizes (the rows of the lucky-draw table; row i in slot i+1).
// One free spin per day of the month, any number by rewarded video. The prize is drawn before
// the spin: the wheel speeds up for a second, runs, and after three seconds eases onto the
// drawn angle; the receipt then shows the prize, which is paid when the receipt closes. While
// the wheel turns, the draw buttons and back are ignored.
class LuckdrawMeditor : public FGUIMediator {
public:
    enum class State : int { None = 0, Start = 1, Prepared = 2, End = 3 };

    static constexpr const char* kAdRefresh = "CheckRewardVideoState";

    Luckdraw::UI_Luckdraw& view();

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;
    Animations GetShowAnimation() override;
    void Update() override;

    // True when the stored day of the last free draw is not today's day of the month.
    static bool IsCanFreeLuckDrawToday();

    State CurState() const { return _state; }
    float EndAngle() const { return _endAngle; }
    // Keeps the target in [-720, -360): |value| modulo 360, less two turns.
    void EndAngle(float value);

    // Draws n in 0..9999 and starts a spin for it.
    void StartRunRandom();
    // Starts a spin for the draw `n`: the first row whose probability range holds it wins, and
    // the stop angle is drawn from that row's angle range. A draw no row holds starts nothing.
    void StartRun(int n);

    void OnClickFreeDraw();
    void OnClickAdDraw();
    void OnClickBack();

    // The transform whose z angle is the wheel's rotation; the wheel picture follows it.
    platform::engine::Transform& rotor();
    // The rotor's z angle in [0, 360).
    float RotorAngle();

    int velocity = 3000;
    float AcceleateTime = 1.0f;
    float _minTime = 3.0f;
    float _tmpAngle = 0.0f;
    float _time = 0.0f;
    float _factor = 0.0f;
    platform::engine::ObjectRef<platform::engine::AudioSource> audioSource;
    std::shared_ptr<platform::engine::AudioClip> fast;
    int currentRanIndex = -1;

private:
    void ShowPrizes();
    void RefreshAdButton();
    void OnMoneyChanged(int before);
    void ShowCoins();
    void ShowAward();
    void StopSound();

    State _state = State::None;
    float _endAngle = 0.0f;
    Luckdraw::UI_Luckdraw* _view = nullptr;
    platform::engine::ObjectRef<platform::engine::GameObject> rotor_;
    BackKey backKey_;
};
