#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Tween.h"

namespace platform::fpskit {
class FPSPlayer;
}
namespace platform::engine::ui {
class Button;
class Image;
class Text;
}  // namespace platform::engine::ui

class GameController;
class GameManager;

// The battle's head-up display: ammunition, health, enemies left, the clock with its pulse near
// the end, the level, the headshot banner, the shop and settings buttons, the revive panel and
// the end-of-battle overlay. Reached through `Instance` while the battle scene lives.
class SimpleHUD : public platform::engine::Behaviour {
public:
    static SimpleHUD* Instance;
    static constexpr float kRevivalTick = 0.01f;
    static constexpr float kHeadShootSeconds = 2.5f;
    // Real seconds after a video closes without its reward before the revive is declined.
    static constexpr float kVideoCloseGraceSeconds = 0.5f;

    // [SECTION] Scene-assigned (looked up by name when left empty)
    GameController* gameController = nullptr;
    platform::fpskit::FPSPlayer* player = nullptr;
    platform::engine::ui::Text* enemyText = nullptr;
    platform::engine::ui::Text* clipText = nullptr;
    platform::engine::ui::Text* clockText = nullptr;
    platform::engine::ui::Text* lvText = nullptr;
    platform::engine::ui::Image* hpBar = nullptr;
    platform::engine::Color timeWarnColor{1.0f, 0.0f, 0.0f, 1.0f};
    float timeWarnDuration = 1.0f;
    int timeWarnThreshold = 15;
    platform::tween::Tween timeWarningEvent;

    platform::engine::ui::Button* settingBtn = nullptr;
    platform::engine::ui::Button* _butBtn = nullptr;
    platform::engine::GameObject* _headShoot = nullptr;
    platform::engine::GameObject* _moreGameIcon = nullptr;
    bool _isPromotionIconPlayedForward = false;
    bool _isStartPromotionCountDown = false;
    float _promotionWaitingTime = 2.0f;
    float _nextShowPromotionTime = 0.0f;
    // The corner promotion icon works only with this on (off in this game).
    bool showCornerMark;
    // Whether the promotion feed has another game to show.
    std::function<bool()> hasOtherGameToPromote;

    platform::engine::GameObject* revivalPlane = nullptr;
    platform::engine::ui::Image* fillAmountImage = nullptr;
    platform::engine::ui::Button* _showRevivalVideoBtn = nullptr;
    float waitForRevivalTime = 8.0f;
    std::function<void(bool)> revivalCallBack;
    platform::engine::GameObject* overImage = nullptr;

    SimpleHUD();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Opens the revive panel; `callBack` gets true to revive, false to let the player die, at
    // most once per opening.
    void ShowRevivalPlane(std::function<void(bool)> callBack);
    void OnClickRevivalVideo();
    void HeadShootEvent();
    bool IsRevivalCounting() const { return revivalTicks_ >= 0; }

    // [SECTION] Formulas
    // Minutes and seconds, each at least two digits: 90 -> "01:30", 6000 -> "100:00".
    static std::string ClockText(int seconds);
    // "magazine/spare", or "0/0" without a weapon to show.
    static std::string AmmoText(bool hasWeapon, int magazine, int spare);
    // Hit points over maximum, 0 for negative hit points.
    static float HealthFill(float hitPoints, float maximumHitPoints);

    // The clock text and its pulse for the time left.
    void UpdateClock(int timeLeft);

private:
    void FindParts();
    void AttachBattlePanels();
    void UpdatePromotionIcon();
    void AnswerRevival(bool revive);
    void StopRevivalCountdown();
    platform::engine::Routine RevivalCountdown();
    platform::engine::Routine HideHeadShoot();
    void WatchVideoClose(bool watch);
    void OnRewardedVideoClosed();
    platform::engine::Routine DeclineUnlessRewarded();

    bool wired_ = false;
    bool battleControlsWired_ = false;
    const GameManager* panelsAttachedTo_ = nullptr;
    platform::engine::Color clockDefaultColor_;
    // Ticks of kRevivalTick left on the ring; -1 while not counting down.
    int revivalTicks_ = -1;
    bool waitingForVideo_ = false;
    bool watchingClose_ = false;
    platform::engine::RoutineHandle revivalRoutine_{};
    platform::engine::RoutineHandle headShootRoutine_{};
    platform::tween::Tween promotionSlide_;
    // What the ammo, enemy and clock texts show, so each is written again only when its
    // number changes instead of formatted every frame.
    struct ShownAmmo {
        bool shown = false;
        int magazine = 0;
        int spare = 0;
        bool operator==(const ShownAmmo&) const = default;
    };
    std::optional<ShownAmmo> shownAmmo_;
    std::optional<int> shownEnemies_;
    std::optional<int> shownClock_;
};
