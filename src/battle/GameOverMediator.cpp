/*
 * Shows the outcome of a finished battle, records it and leads the player out of it. OnShow reads
 * the result, reward and counters from GameController and GameManager, then saves level progress,
 * picks a trial weapon and uploads the scores. Two repeating checks keep the video buttons in step
 * with whether a rewarded video is loaded. Doubling changes the controller's reward, which is paid
 * when the player leaves by next, retry or home, so it has to happen before that. The trial offer
 * and the coin figure on display are kept in members that later callbacks read.
 */
#include "battle/GameOverMediator.h"

#include <algorithm>
#include <memory>

#include "ads/AdNetworksManager.h"
#include "ads/Analytics.h"
#include "app/AudioManager.h"
#include "app/GameConfig.h"
#include "app/LoadingOnces.h"
#include "app/LoadingScenesManager.h"
#include "battle/GameController.h"
#include "battle/GameManager.h"
#include "config/DictManager.h"
#include "core/events/Events.h"
#include "online/BackendManager.h"
#include "save/ArchiveData.h"
#include "save/GameConst.h"
#include "save/GamePlayData.h"
#include "save/WeaponManager.h"
#include "ui/framework/FGUILoadingView.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/LoadingView.h"
#include "ui/framework/UINames.h"
#include "ui/generated/Settlement/UI_Btn_Tryout.h"
#include "ui/generated/Settlement/UI_Settlement.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "platform/tween/SignalDispatcher.h"
#include "platform/tween/TweenManager.h"

using platform::engine::Debug;

namespace {

// Does nothing without a backend, so callers can report without checking for one.
void Report(const std::string& name) {
    if (BackendManager::instance != nullptr) {
        BackendManager::instance->TriggerCustomEvent(name);
    }
}

bool RewardedVideoLoaded() {
    return AdNetworksManager::instance != nullptr &&
           AdNetworksManager::instance->_rewardedVideoLoaded;
}

// Plays through the battle's own audio source, so there is no sound once the controller is gone,
// when the clip is unassigned or when sound is switched off.
void PlayResultSound(const std::shared_ptr<platform::engine::AudioClip>& clip) {
    GameController* controller = GameController::instance;
    if (controller == nullptr || clip == nullptr || controller->audioSource == nullptr) {
        return;
    }
    if (AudioManager::instance == nullptr || !AudioManager::instance->isSoundVolumeOn()) {
        return;
    }
    controller->audioSource->PlayOneShot(clip);
}

// Works on its own copy of the text and returns it unchanged when the pattern does not occur.
std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

// [SECTION] Showing

Settlement::UI_Settlement& GameOverMediator::view() {
    if (_view == nullptr) {
        _view = dynamic_cast<Settlement::UI_Settlement*>(__view);
        if (_view == nullptr) {
            throw std::logic_error("the settlement screen's root is not the Settlement component");
        }
    }
    return *_view;
}

FGUIMediator::Animations GameOverMediator::GetShowAnimation() {
    return {view().m_t0};
}

// For "ChooseMapBtn3" at level 2 the prefix is cut to leave "3", the format becomes "CHAPTER
// 3-{1}" and then "CHAPTER 3-2". A map name without the prefix goes in whole.
std::string GameOverMediator::ChapterTitle(const std::string& mapName, int level) {
    std::string map = ReplaceFirst(mapName, "ChooseMapBtn", "");
    std::string title = ReplaceFirst(kTitleFormat, "{0}", map);
    return ReplaceFirst(title, "{1}", std::to_string(level));
}

void GameOverMediator::OnShow() {
    Settlement::UI_Settlement& v = view();
    // The same screen object can be shown more than once, so the flags of the previous showing are
    // reset before the checks and the upload read them.
    isUploadNum = false;
    isHasReward = false;
    v.m_Btn_Hall->onClick().Set([this] { OnClickHome(); });
    v.m_Btn_L->onClick().Set([this] { OnClickGoWeapon(); });
    v.m_Btn_H->onClick().Set([this] { OnClickNextOrRestart(); });
    v.m_Btn_GoldDouble->onClick().Set([this] { OnClickDouble(); });
    v.m_Btn_Tryout->onClick().Set([this] { OnClickWatchAds(); });
    // Cancelled before being started again, so that a second showing does not leave two copies of
    // each check running.
    CancelInvoke(kRewardVideoCheck);
    CancelInvoke(kTryWeaponVideoCheck);
    InvokeRepeating(kRewardVideoCheck, 0.1f, 0.5f, [this] { CheckRewardVideoState(); });
    InvokeRepeating(kTryWeaponVideoCheck, 0.1f, 0.5f, [this] { CheckTryWeaponRewardVideoState(); });
    beClickDouble = false;

    GameConst& selection = GameConst::GetInstance();
    selection.isGameEnd = true;
    const std::string title = ChapterTitle(selection.currentMapName, selection.currentMapLevel);
    v.m_Text1->SetText(title);
    Debug::Log(title);

    // Read once and kept, because the sounds, the level progress and the next-or-retry button all
    // depend on the same answer.
    _success = GameController::instance != nullptr && GameController::instance->successOrFail;
    v.m_c1->SetSelectedIndex(_success ? 0 : 1);
    ShowCounts();
    v.m_Btn_H->SetTitle(DictManager::GetLanguage(_success ? "m_nextLevel" : "m_restartGame"));

    // Has to follow the title: a win moves currentMapLevel on, so a battle won at level 3 would
    // otherwise be headed as level 4.
    RecordResult();
    OfferTrialWeapon();
    UploadLeaderboards();
}

void GameOverMediator::ShowCounts() {
    Settlement::UI_Settlement& v = view();
    const int kills = GameManager::Instance != nullptr ? GameManager::Instance->killEnemyNum : 0;
    const int heads = GameManager::Instance != nullptr ? GameManager::Instance->headShotNum : 0;
    v.m_Number_Text->SetText(std::to_string(kills));
    v.m_Number_Text1->SetText(std::to_string(heads));
    const int reward = GameController::instance != nullptr ? GameController::instance->reward : 0;
    // Counts up from what the text shows now (the last showing's figure, or 0).
    try {
        // Text that does not start with a number makes stoi throw, and the count then starts at 0.
        _shownCoins = std::stoi(v.m_Number_Text2->text());
    } catch (const std::exception&) {
        _shownCoins = 0;
    }
    CountCoinsTo(reward, kCountUpSeconds);
}

// Stops the running count and goes on from the figure on display, since each step stores its value
// in _shownCoins. If the display has reached 40 on its way to 100 when the reward is doubled, the
// new count runs from 40 to 200 without jumping back.
void GameOverMediator::CountCoinsTo(int target, float seconds) {
    _countUp.Kill();
    Settlement::UI_Settlement* v = &view();
    _countUp =
        platform::tween::TweenManager::CountUp(_shownCoins, target, seconds, [this, v](int n) {
            _shownCoins = n;
            v->m_Number_Text2->SetText(std::to_string(n));
        }).SetLink(this);
}

// [SECTION] Bookkeeping

void GameOverMediator::RecordResult() {
    GameConst& selection = GameConst::GetInstance();
    ArchiveData& archive = ArchiveData::GetInstance();
    const std::string& map = selection.currentMapName;
    // Named after the level stored before this battle's progress is recorded.
    Report(std::string(Analytics::endPlayMapEvent) + map + "_" +
           std::to_string(archive.GetMapLevel(map)));

    GameController* controller = GameController::instance;
    if (_success) {
        // The next level is capped at eachMapLevelCount, so winning the last level leaves the
        // selection on it.
        const int next = std::min(selection.currentMapLevel + 1, GameConfig::eachMapLevelCount);
        selection.currentMapLevel = next;
        // Stored progress only moves forward. Winning a replay of level 3 with level 7 stored
        // selects level 4 but leaves 7 in the archive.
        if (archive.GetMapLevel(map) < next) {
            archive.SetMapLevel(map, next);
        }
        if (controller != nullptr) {
            PlayResultSound(controller->ac_Success);
            controller->GameEndAdsDeal();
            controller->RateUsDeal();
        }
    } else if (controller != nullptr) {
        PlayResultSound(controller->ac_Failed);
    }
    // Counts the battle whether it was won or lost.
    if (LoadingOnces::Instance != nullptr) {
        ++LoadingOnces::Instance->alreadyPlayTimes;
    }
}

// Runs once per showing, as OnShow resets isUploadNum. A headshot score of zero is not sent, while
// the kill score is sent even at zero. The local data version goes up even without a backend.
void GameOverMediator::UploadLeaderboards() {
    if (isUploadNum) {
        return;
    }
    const int kills = GameManager::Instance != nullptr ? GameManager::Instance->killEnemyNum : 0;
    const int heads = GameManager::Instance != nullptr ? GameManager::Instance->headShotNum : 0;
    if (BackendManager::instance != nullptr) {
        if (heads > 0) {
            BackendManager::instance->UpdateCurrentGameLeaderboard(heads, true);
        }
        BackendManager::instance->UpdateCurrentGameLeaderboard(kills, false);
    }
    isUploadNum = true;
    GamePlayData::AddLocalDataVersion();
}

// [SECTION] Trial weapon

std::vector<int> GameOverMediator::TrialCandidates(const std::vector<WeaponItem>& weapons) {
    std::vector<int> candidates;
    for (std::size_t i = 2; i < weapons.size(); ++i) {
        if (!weapons[i].owned && weapons[i].isCanTryWeapon) {
            candidates.push_back(static_cast<int>(i));
        }
    }
    // The fallback needs at least four weapons and ignores ownership: a catalogue of four with no
    // match yields index 3, one of three yields an empty list.
    if (candidates.empty() && weapons.size() > 3) {
        candidates.push_back(3);
    }
    return candidates;
}

void GameOverMediator::OfferTrialWeapon() {
    Settlement::UI_Settlement& v = view();
    _weaponItem = nullptr;
    WeaponManager* manager = WeaponManager::Instance;
    const std::vector<int> candidates =
        manager != nullptr ? TrialCandidates(manager->weapons) : std::vector<int>{};
    // With _weaponItem left null, the repeating check returns early and the button stays hidden.
    if (candidates.empty()) {
        v.m_Btn_Tryout->SetVisible(false);
        return;
    }
    const int drawn = candidates[static_cast<std::size_t>(
        platform::engine::Random::Range(0, static_cast<int>(candidates.size())))];
    const std::string stored = ArchiveData::GetInstance().GetPlayerTryWeaponName();
    WeaponItem* granted = nullptr;
    // A trial weapon already stored in the archive takes precedence over the drawn one, but only
    // while it is still a candidate. One that has dropped out of the list, for instance because it
    // was bought, gives way to the draw.
    for (int index : candidates) {
        if (manager->weapons[static_cast<std::size_t>(index)].displayName == stored) {
            granted = &manager->weapons[static_cast<std::size_t>(index)];
            break;
        }
    }
    if (granted != nullptr) {
        ShowTrialWeapon(*granted, true);
    } else {
        ShowTrialWeapon(manager->weapons[static_cast<std::size_t>(drawn)], false);
    }
    v.m_Btn_Tryout->SetVisible(true);
}

// Keeps a pointer into the weapon manager's list rather than a copy, so the list must not be
// reallocated while the offer stands.
void GameOverMediator::ShowTrialWeapon(WeaponItem& item, bool granted) {
    Settlement::UI_Btn_Tryout& tryout = *view().m_Btn_Tryout;
    tryout.m_C1->SetSelectedIndex(granted ? 1 : 0);
    _weaponItem = &item;
    _isTryWeapon = false;
    tryout.m_Icon->SetAddressMode(true);
    tryout.m_Icon->SetUrl(item.shopGunSprite);
    tryout.m_title2->SetText(item.displayName);
}

void GameOverMediator::CheckTryWeaponRewardVideoState() {
    // Once a trial has been earned in this showing the button stays visible, even when no further
    // video is loaded.
    if (isHasReward || _weaponItem == nullptr) {
        return;
    }
    view().m_Btn_Tryout->SetVisible(RewardedVideoLoaded());
}

void GameOverMediator::OnClickWatchAds() {
    if (_weaponItem == nullptr || (_isTryWeapon && _weaponItem != nullptr)) {
        return;
    }
    if (AdNetworksManager::instance == nullptr) {
        return;
    }
    // Copied so that the callback, which may run much later, reports and stores the weapon that
    // was on offer at the click.
    const std::string name = _weaponItem->displayName;
    Report(std::string(Analytics::watchRewardVideoAds) + "_GameEndTryWeapon" + name);
    WeaponItem* offered = _weaponItem;
    AdNetworksManager::instance->ShowRewardVedio([this, offered, name](bool earned) {
        // The screen may have been shown again with another offer meanwhile.
        if (!earned || _weaponItem != offered) {
            return;
        }
        Report(std::string(Analytics::watchVideoAdsSuccess) + "_GameEndTryWeapon" + name);
        isHasReward = true;
        ArchiveData& archive = ArchiveData::GetInstance();
        archive.SetPlayerTryWeaponName(name);
        _isTryWeapon = true;
        view().m_Btn_Tryout->m_C1->SetSelectedIndex(1);
        view().m_Btn_Tryout->SetVisible(true);
        // Grenades are used up by number, so the trial adds to the stock: 2 in the archive become
        // 7.
        if (offered->isGrenade) {
            archive.SetGrenadeNum(archive.GetGrenadeNum() + kTrialGrenades);
        }
    });
}

// [SECTION] Doubling

void GameOverMediator::CheckRewardVideoState() {
    // After doubling, this check must not bring back the button that the callback has hidden.
    if (beClickDouble) {
        return;
    }
    view().m_Btn_GoldDouble->SetVisible(RewardedVideoLoaded());
}

void GameOverMediator::OnClickDouble() {
    // A loaded video also implies that AdNetworksManager::instance is not null, which the call
    // below relies on.
    if (beClickDouble || !RewardedVideoLoaded()) {
        return;
    }
    AdNetworksManager::instance->ShowRewardVedio([this](bool earned) {
        // Tested again here because the button stays active until a video is earned, so more than
        // one request may have been made.
        if (!earned || beClickDouble) {
            return;
        }
        GameController* controller = GameController::instance;
        if (controller == nullptr || controller->rewardCredited()) {
            return;  // the battle is gone or already paid: nothing left to double
        }
        beClickDouble = true;
        view().m_Btn_GoldDouble->SetVisible(false);
        Report(std::string(Analytics::watchVideoAdsSuccess) + "_Settlement");
        // Changes the amount the controller pays later, not just the display: a reward of 120
        // becomes 240, and CreditReward then pays 240 when the player leaves.
        controller->reward *= 2;
        CountCoinsTo(controller->reward, kDoubledCountUpSeconds);
    });
}

// [SECTION] Leaving

void GameOverMediator::CreditCoins() {
    if (GameController::instance != nullptr) {
        GameController::instance->CreditReward();
    }
}

void GameOverMediator::OnClickNextOrRestart() {
    // Paid before the restart signal or the scene load, while the controller holding the reward is
    // still reachable. CreditReward pays once, so a repeated click adds nothing.
    CreditCoins();
    if (!_success) {
        platform::tween::SignalDispatcher::Raise(Events::GAMERESTART);
        HideSelf();
        return;
    }
    Debug::Log("map level " + std::to_string(ArchiveData::GetInstance().GetMapLevel(
                                  GameConst::GetInstance().currentMapName)));
    LoadingView::Show(true);
    if (LoadingOnces::Instance != nullptr) {
        LoadingOnces::Instance->isShowAdsFromSettlement = true;
        LoadingOnces::Instance->isToNextLevel = true;
    }
    LoadingScenesManager::GetInstance().LoadMainScene();
    StartRoutine(NextLevelStep());
}

// Waits half a second under the loading view before hiding the settlement. A loading view of the
// FGUI kind starts the scene load itself; for another kind the scene is loaded by name and the
// view is hidden in the completion callback.
platform::engine::Routine GameOverMediator::NextLevelStep() {
    co_await platform::engine::WaitForSeconds{kNextLevelDelay};
    HideSelf();
    if (auto* loading = dynamic_cast<FGUILoadingView*>(LoadingView::impl())) {
        loading->StartLoadScene();
    } else {
        LoadingView::LoadScene(GameConst::GetInstance().GetSceneName(),
                               [] { LoadingView::Hide(); });
    }
}

void GameOverMediator::OnClickHome() {
    // Comes before the menu signal for the same reason as on retry: the coins are paid through the
    // live controller.
    CreditCoins();
    HideSelf();
    platform::tween::SignalDispatcher::Raise(Events::MAINMENU);
    if (AudioManager::instance != nullptr) {
        AudioManager::instance->PlayBackGroundMusic(MusicType::Music_MainInterface, true);
    }
}

void GameOverMediator::OnClickGoWeapon() {
    GUIManager::Call(UINames::WEAPON_UI, true);
}

void GameOverMediator::OnHide() {
    // Without a name this stops both repeating checks, so neither touches the buttons while the
    // screen is hidden.
    CancelInvoke();
}
