/*
 * Fills the battle's texts and health bar from the game controller and the player, and runs the
 * headshot banner, the corner icon and the offer to revive. Awake and Start look up the scene
 * parts, and Update retries the controller and player while they are null, then rewrites the texts
 * whose numbers changed. A revive offer runs from ShowRevivalPlane to AnswerRevival, reached when
 * the countdown ends, when there is no ad manager, when the video reports its result, or shortly
 * after it closes without one. The stored callback marks an offer as open, so the first answer
 * uses it up and later ones do nothing.
 */
#include "battle/SimpleHUD.h"

#include <cmath>
#include <cstdio>

#include "ads/AdNetworksManager.h"
#include "app/GameConfig.h"
#include "battle/GameController.h"
#include "battle/GameManager.h"
#include "battle/WeaponChooseInGame.h"
#include "online/PromotionGameManager.h"
#include "save/GameConst.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"
#include "ui/framework/UIResourceDefines.h"
#include "ui/screens/ShopPlane.h"
#include "util/GameUtility.h"

#include "platform/ads/AdServices.h"
#include "platform/ads/MediationService.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Process.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"
#include "platform/tween/TweenManager.h"

using platform::engine::GameObject;
using platform::tween::TweenManager;
namespace eui = platform::engine::ui;

SimpleHUD* SimpleHUD::Instance = nullptr;

namespace {

// The constant exists so that the lambda runs during static initialisation and registers the hook.
// Without it, Instance would keep its old pointer across a process reset.
const bool kResetRegistered = [] {
    platform::engine::Process::OnReset([] { SimpleHUD::Instance = nullptr; });
    return true;
}();

// T follows from the slot's type. A filled slot is left alone, so scene-assigned references win
// and the lookup can be repeated.
template <typename T>
void FindInto(T*& slot, const GameObject& root, const char* name) {
    if (slot == nullptr) {
        slot = GameUtility::FindDeepChild<T>(root, name);
    }
}

// Accepts null, and skips the call when the object is already in the wanted state.
void SetActive(GameObject* object, bool active) {
    if (object != nullptr && object->activeSelf() != active) {
        object->SetActive(active);
    }
}

}  // namespace

SimpleHUD::SimpleHUD()
    : showCornerMark(GameConfig::isShowCornerMark), hasOtherGameToPromote([] {
          // Evaluated on each call rather than at construction, so a promotion manager that
          // appears later is still noticed.
          return PromotionGameManager::instance != nullptr &&
                 !PromotionGameManager::instance->GetMoreGameIconListWithOutSelf().empty();
      }) {}

// [SECTION] Formulas

std::string SimpleHUD::ClockText(int seconds) {
    // Without the clamp, -5 would print as "00:-5".
    if (seconds < 0) {
        seconds = 0;
    }
    char text[32];
    // 125 seconds gives 125 / 60 = 2 and 125 % 60 = 5, so "02:05".
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

std::string SimpleHUD::AmmoText(bool hasWeapon, int magazine, int spare) {
    if (!hasWeapon) {
        return "0/0";
    }
    return std::to_string(magazine) + "/" + std::to_string(spare);
}

float SimpleHUD::HealthFill(float hitPoints, float maximumHitPoints) {
    // Guards the division: a maximum of zero reads as an empty bar. Otherwise 30 of 40 gives 0.75.
    if (maximumHitPoints <= 0.0f) {
        return 0.0f;
    }
    return (hitPoints < 0.0f ? 0.0f : hitPoints) / maximumHitPoints;
}

// [SECTION] Creation

void SimpleHUD::Awake() {
    Instance = this;
    FindParts();
    SetActive(_headShoot, false);
    SetActive(overImage, false);
}

void SimpleHUD::OnDestroy() {
    // The listener is bound to this object, so it must be removed before the object goes, or a
    // later close event would call into a destroyed HUD.
    WatchVideoClose(false);
    // If another HUD has already taken the slot, its pointer is kept.
    if (Instance == this) {
        Instance = nullptr;
    }
}

// Runs from both Awake and Start. Filled slots are skipped, and the two wired flags keep click
// handlers from being added twice, which would make one click act twice.
void SimpleHUD::FindParts() {
    const GameObject& root = gameObject();
    FindInto(settingBtn, root, "Button_Set");
    FindInto(_butBtn, root, "Button_GameShop");
    FindInto(_headShoot, root, "HeadShoot");
    FindInto(_moreGameIcon, root, "AdsPromotionIcon_parent");
    FindInto(enemyText, root, "Text_Enemy");
    FindInto(clipText, root, "Text_Clip");
    FindInto(clockText, root, "Text_Clock");
    FindInto(lvText, root, "Text_Level");
    FindInto(hpBar, root, "Image_HpBar");
    FindInto(revivalPlane, root, "RevivalPlane");
    FindInto(fillAmountImage, root, "Image_RevivalRing");
    FindInto(_showRevivalVideoBtn, root, "Button_RevivalVideo");
    FindInto(overImage, root, "OverImage");
    // The three buttons are wired together or not at all, so a single flag can describe them. A
    // missing one leaves the whole group for the next call.
    if (!wired_ && settingBtn != nullptr && _butBtn != nullptr && _showRevivalVideoBtn != nullptr) {
        wired_ = true;
        _butBtn->onClick().Add([] {
            if (GameManager::Instance != nullptr) {
                GameManager::Instance->OnClickBuyBtn();
            }
        });
        settingBtn->onClick().Add([] { GUIManager::Call(UINames::GAMESETTING_UI, true); });
        _showRevivalVideoBtn->onClick().Add([this] { OnClickRevivalVideo(); });
    }
    if (!battleControlsWired_) {
        auto* chooser = GameUtility::FindDeepChild<eui::Button>(root, "Button_WeaponChoose");
        auto* shop = GameUtility::FindDeepChild<eui::Button>(root, "Button_ShopPlane");
        if (chooser != nullptr && shop != nullptr) {
            battleControlsWired_ = true;
            chooser->onClick().Add([] {
                if (GameManager::Instance != nullptr) {
                    GameManager::Instance->ShowWeaponChooseInGame(true);
                }
            });
            shop->onClick().Add([] {
                // The panel expects a frozen battle; closing it unfreezes.
                if (GameManager::Instance != nullptr && GameManager::Instance->_shopPlane) {
                    platform::engine::Time::SetTimeScale(0.0f);
                    GameManager::Instance->_shopPlane->gameObject().SetActive(true);
                }
            });
        }
    }
    // The colour is sampled only while no pulse runs. During one, the text holds a blend towards
    // the warning colour, and UpdateClock would later restore that blend as the default.
    if (clockText != nullptr && !timeWarningEvent.IsActive()) {
        clockDefaultColor_ = clockText->color();
    }
}

void SimpleHUD::Start() {
    FindParts();
    if (gameController == nullptr) {
        gameController = GameController::instance;
    }
    // An assigned player comes first, then the controller's, then the global instance.
    if (player == nullptr && gameController != nullptr) {
        player = gameController->m_Player;
    }
    if (player == nullptr) {
        player = platform::fpskit::FPSPlayer::instance;
    }
    if (lvText != nullptr) {
        lvText->SetText(std::to_string(GameConst::GetInstance().currentMapLevel));
    }
    SetActive(revivalPlane, false);
    AttachBattlePanels();
}

// Called every frame, but the remembered pointer limits the work to once per manager. A different
// manager gets its panels attached anew.
void SimpleHUD::AttachBattlePanels() {
    GameManager* manager = GameManager::Instance;
    if (manager == nullptr || panelsAttachedTo_ == manager) {
        return;
    }
    // Recorded before the work starts, so a panel that fails to load is logged once instead of
    // being retried every frame.
    panelsAttachedTo_ = manager;
    if (manager->weaponChooseInGame == nullptr) {
        manager->weaponChooseInGame = gameObject().GetComponentInChildren<WeaponChooseInGame>(true);
    }
    if (manager->_shopPlane == nullptr) {
        // The battle holds a shop panel of its own, closed until a control opens it.
        try {
            if (GameObject* panel = platform::assets::Resources::Instantiate(
                    std::string(UIResourceDefines::UIRelativePath) + ShopPlane::kTypeName,
                    &gameObject())) {
                panel->SetActive(false);
                manager->_shopPlane = panel->GetComponent<ShopPlane>();
            }
        } catch (const std::exception& error) {
            platform::engine::Debug::LogError(error.what());
        }
    }
}

// [SECTION] Every frame

void SimpleHUD::Update() {
    // The battle's manager may come up after the HUD.
    AttachBattlePanels();
    if (gameController == nullptr) {
        gameController = GameController::instance;
    }
    if (player == nullptr) {
        player = platform::fpskit::FPSPlayer::instance;
    }
    if (clipText != nullptr) {
        const platform::fpskit::Weapon* weapon =
            player != nullptr && player->weapons != nullptr ? player->weapons->current() : nullptr;
        const bool show = player != nullptr && player->showAmmo && weapon != nullptr;
        // While no ammo is shown both numbers are zeroed, so changes to a hidden count do not
        // cause a rewrite.
        const ShownAmmo ammo{show, show ? weapon->ammo : 0, show ? weapon->bulletsLeft : 0};
        // The optional starts empty and so differs from any value, which makes the first frame
        // write the text.
        if (shownAmmo_ != ammo) {
            shownAmmo_ = ammo;
            clipText->SetText(AmmoText(ammo.shown, ammo.magazine, ammo.spare));
        }
    }
    if (hpBar != nullptr && player != nullptr) {
        hpBar->SetFillAmount(HealthFill(player->hitPoints, player->maximumHitPoints));
    }
    if (gameController != nullptr) {
        if (const int live = gameController->GetLivePeople();
            enemyText != nullptr && shownEnemies_ != live) {
            shownEnemies_ = live;
            enemyText->SetText(std::to_string(live));
        }
        UpdateClock(gameController->GetTimeLeft());
    }
    UpdatePromotionIcon();
}

void SimpleHUD::UpdateClock(int timeLeft) {
    if (clockText == nullptr) {
        return;
    }
    if (shownClock_ != timeLeft) {
        shownClock_ = timeLeft;
        clockText->SetText(ClockText(timeLeft));
    }
    // The comparison is strict: with the default threshold of 15, the pulse starts at 14, not at
    // 15.
    if (timeLeft < timeWarnThreshold) {
        // Update comes here every frame, so this check keeps one pulse running instead of starting
        // a new one on top each time.
        if (!timeWarningEvent.IsActive()) {
            eui::Text* text = clockText;
            timeWarningEvent =
                TweenManager::To(text->color(), timeWarnColor, timeWarnDuration,
                                 [text](platform::engine::Color c) { text->SetColor(c); })
                    .SetLoops(-1, platform::tween::LoopType::Yoyo)
                    .SetTarget(text)
                    .SetLink(this);
        }
    } else if (timeWarningEvent.IsActive()) {
        // The tween must be stopped before the colour is set, or its next step would overwrite it.
        timeWarningEvent.Kill();
        // Back to the clock's own colour rather than wherever the pulse stopped.
        clockText->SetColor(clockDefaultColor_);
    }
}

// Two flags hold the icon's state: one says a wait is running, the other that the icon has slid
// out. After 2 to 4 seconds without a touch it slides out, and the next touch brings it back.
void SimpleHUD::UpdatePromotionIcon() {
    if (!showCornerMark || _moreGameIcon == nullptr) {
        return;
    }
    auto* rect = _moreGameIcon->GetComponent<eui::RectTransform>();
    if (rect == nullptr) {
        return;
    }
    const float now = platform::engine::Time::time();
    if (platform::engine::Input::touchCount() > 0) {
        // A touch sends the icon home and restarts the wait.
        _isStartPromotionCountDown = false;
        // Only an icon that is out is sent back, so a finger held down starts the return slide
        // once and not in every frame.
        if (_isPromotionIconPlayedForward) {
            _isPromotionIconPlayedForward = false;
            promotionSlide_.Kill();
            promotionSlide_ =
                TweenManager::To(
                    rect->anchoredPosition(), platform::engine::Vector2{}, 1.2f,
                    [rect](platform::engine::Vector2 p) { rect->SetAnchoredPosition(p); })
                    .SetLink(this);
        }
        return;
    }
    if (!_isStartPromotionCountDown) {
        _isStartPromotionCountDown = true;
        _promotionWaitingTime = platform::engine::Random::Range(2.0f, 4.0f);
        // With the clock at 10 and a draw of 3, the icon may appear from 13 on.
        _nextShowPromotionTime = now + _promotionWaitingTime;
        return;
    }
    if (now < _nextShowPromotionTime || _isPromotionIconPlayedForward) {
        return;
    }
    // Asked after the wait is over and repeated each frame until a game is available, since the
    // deadline stays as it is. The first test avoids calling an empty std::function, which would
    // throw.
    if (!hasOtherGameToPromote || !hasOtherGameToPromote()) {
        return;
    }
    _isPromotionIconPlayedForward = true;
    promotionSlide_.Kill();
    // The icon moves out by its own size: one of 120 x 120 ends at (120, 120).
    promotionSlide_ =
        TweenManager::To(rect->anchoredPosition(), rect->sizeDelta(), 0.8f,
                         [rect](platform::engine::Vector2 p) { rect->SetAnchoredPosition(p); })
            .SetLink(this);
}

// [SECTION] Headshot

void SimpleHUD::HeadShootEvent() {
    // A new headshot cancels the pending hide. With hits at 0 and 2 seconds the banner goes at
    // 4.5, not at 2.5.
    if (headShootRoutine_) {
        StopRoutine(headShootRoutine_);
        headShootRoutine_ = {};
    }
    if (_headShoot != nullptr) {
        SetActive(_headShoot, true);
        if (auto* animator = _headShoot->GetComponent<platform::engine::Animator>()) {
            animator->Play("HeadShoot");
        }
        headShootRoutine_ = StartRoutine(HideHeadShoot());
    }
    // The headshot is counted even when the scene has no banner.
    if (GameManager::Instance != nullptr) {
        ++GameManager::Instance->headShotNum;
    }
}

platform::engine::Routine SimpleHUD::HideHeadShoot() {
    co_await platform::engine::WaitForSeconds{kHeadShootSeconds};
    SetActive(_headShoot, false);
    headShootRoutine_ = {};
}

// [SECTION] Revive

void SimpleHUD::ShowRevivalPlane(std::function<void(bool)> callBack) {
    platform::engine::Trace::Record("hud", "revive offered");
    revivalCallBack = std::move(callBack);
    waitingForVideo_ = false;
    SetActive(revivalPlane, true);
    if (fillAmountImage != nullptr) {
        fillAmountImage->SetFillAmount(1.0f);
    }
    // Must come before the tick count is set, because it resets that count to -1.
    StopRevivalCountdown();
    // 8 seconds at 0.01 per tick make 800 ticks. Rounding keeps an inexact float quotient from
    // losing one to truncation.
    revivalTicks_ = static_cast<int>(std::lround(waitForRevivalTime / kRevivalTick));
    revivalRoutine_ = StartRoutine(RevivalCountdown());
}

void SimpleHUD::StopRevivalCountdown() {
    if (revivalRoutine_) {
        StopRoutine(revivalRoutine_);
        revivalRoutine_ = {};
    }
    revivalTicks_ = -1;
}

platform::engine::Routine SimpleHUD::RevivalCountdown() {
    // Every tick of 0.01 s of game time that has passed is counted, several per frame when due,
    // so the ring empties in waitForRevivalTime whatever the frame rate.
    double carried = 0.0;
    while (revivalTicks_ > 0) {
        co_await platform::engine::NextFrame{};
        carried += platform::engine::Time::deltaTime();
        // A frame of 0.025 s counts two ticks and carries 0.005; the next such frame has 0.030 and
        // counts three. The small tolerance keeps rounding errors from putting off a tick that is
        // due.
        while (revivalTicks_ > 0 && carried + 1e-6 >= kRevivalTick) {
            carried -= kRevivalTick;
            --revivalTicks_;
            const float remaining = static_cast<float>(revivalTicks_) * kRevivalTick;
            if (fillAmountImage != nullptr && waitForRevivalTime > 0.0f) {
                fillAmountImage->SetFillAmount(remaining / waitForRevivalTime);
            }
        }
    }
    // Cleared by hand, since StopRevivalCountdown would stop the routine that is running here. It
    // happens before the answer because the callback may open a new offer, whose state must not be
    // wiped afterwards.
    revivalRoutine_ = {};
    revivalTicks_ = -1;
    SetActive(revivalPlane, false);
    AnswerRevival(false);
}

void SimpleHUD::OnClickRevivalVideo() {
    // No callback means no open offer, so a click after the answer does nothing.
    if (!revivalCallBack) {
        return;
    }
    // Otherwise the countdown could run out and decline the offer while the video plays.
    StopRevivalCountdown();
    SetActive(revivalPlane, false);
    if (AdNetworksManager::instance == nullptr) {
        AnswerRevival(false);
        return;
    }
    // The flag and the listener are set before the video is requested, so a result or close
    // reported during the call is already handled.
    waitingForVideo_ = true;
    WatchVideoClose(true);
    AdNetworksManager::instance->ShowRewardVedio([this](bool earned) { AnswerRevival(earned); });
}

void SimpleHUD::AnswerRevival(bool revive) {
    waitingForVideo_ = false;
    WatchVideoClose(false);
    if (!revivalCallBack) {
        return;
    }
    // The callback is moved out and the member emptied before the call. The callback can then open
    // a new offer without having it erased, and a repeated answer finds nothing to call.
    std::function<void(bool)> answer = std::move(revivalCallBack);
    revivalCallBack = nullptr;
    platform::engine::Trace::Record("hud", revive ? "revive accepted" : "revive declined");
    answer(revive);
}

void SimpleHUD::WatchVideoClose(bool watch) {
    // Keeps adding and removing in balance: asking twice to watch registers the listener once, and
    // stopping when not watching does nothing.
    if (watch == watchingClose_) {
        return;
    }
    watchingClose_ = watch;
    auto& closed = platform::ads::AdServices::Mediation().RewardedVideoClosed;
    const auto listener =
        platform::engine::Delegate<void()>::Bind<&SimpleHUD::OnRewardedVideoClosed>(this);
    if (watch) {
        closed.Add(listener);
    } else {
        closed.Remove(listener);
    }
}

void SimpleHUD::OnRewardedVideoClosed() {
    // A video closed before its reward gives no answer; the revive is declined then, so the
    // player is not left below 1 hit point with the battle running on.
    if (waitingForVideo_) {
        // Some services report the reward just after the close; give it a moment.
        StartRoutine(DeclineUnlessRewarded());
    }
}

platform::engine::Routine SimpleHUD::DeclineUnlessRewarded() {
    // Real time is used so that the wait also ends while the time scale is 0.
    co_await platform::engine::WaitForSecondsRealtime{kVideoCloseGraceSeconds};
    // Checked again because a reward that arrived during the wait has already answered and cleared
    // the flag.
    if (waitingForVideo_) {
        AnswerRevival(false);
    }
}
