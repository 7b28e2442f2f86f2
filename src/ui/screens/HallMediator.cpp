/*
 * Runs the lobby's home screen: it shows the player's saved data, routes button presses to other
 * screens and rewards a watched video with coins. OnShow binds the buttons, starts a repeating
 * check for a loaded video and listens for money changes; OnHide ends the check and the listening,
 * and OnDestroy repeats that. Full screens are reached through GoTo, which hides the hall first,
 * while dialogs open on top of it. Displayed values come from ArchiveData, so the labels hold no
 * state of their own.
 */
#include "ui/screens/HallMediator.h"

#include <stdexcept>
#include <string>

#include "ads/AdNetworksManager.h"
#include "ads/Analytics.h"
#include "app/GameConfig.h"
#include "app/Global.h"
#include "config/DictManager.h"
#include "config/HeadIconInfo.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "online/BackendManager.h"
#include "save/ArchiveData.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/NoticeManager.h"
#include "ui/framework/UINames.h"
#include "ui/generated/Hall/UI_Btn_Battle.h"
#include "ui/generated/Hall/UI_Btn_First_aid_kit.h"
#include "ui/generated/Hall/UI_Btn_Free_gold.h"
#include "ui/generated/Hall/UI_Btn_Grade.h"
#include "ui/generated/Hall/UI_Btn_Head_portrait.h"
#include "ui/generated/Hall/UI_Btn_Luck_draw.h"
#include "ui/generated/Hall/UI_Btn_Ranking.h"
#include "ui/generated/Hall/UI_Btn_Rate_us.h"
#include "ui/generated/Hall/UI_Btn_Setting.h"
#include "ui/generated/Hall/UI_Btn_Sign.h"
#include "ui/generated/Hall/UI_Btn_Weapons.h"
#include "ui/generated/Hall/UI_Hall.h"
#include "ui/generated/Hall/UI_HallBotton.h"
#include "ui/generated/Hall/UI_Hallgold.h"
#include "ui/generated/Hall/UI_Hallmiddle.h"
#include "ui/generated/Hall/UI_Halltop.h"
#include "ui/generated/Hall/UI_Halltopicon.h"
#include "ui/screens/ScreenFit.h"
#include "util/Util.h"

#include "platform/engine/Clock.h"
#include "platform/uikit/ImageLoader.h"

using platform::uikit::EventListener;

namespace {

EventManager& Bus() {
    return EventDispatcher::GetInstance().GetEventManagerInstance();
}

// Without a backend manager the event is dropped, so callers need no check of their own.
void Report(const std::string& name) {
    if (BackendManager::instance != nullptr) {
        BackendManager::instance->TriggerCustomEvent(name);
    }
}

}  // namespace

Hall::UI_Hall& HallMediator::view() {
    // Cast once and cached; a root of the wrong type throws instead of leaving a null for the
    // other methods to meet.
    if (_view == nullptr) {
        _view = dynamic_cast<Hall::UI_Hall*>(__view);
        if (_view == nullptr) {
            throw std::logic_error("the hall screen's root is not the Hall component");
        }
    }
    return *_view;
}

Hall::UI_Halltop& HallMediator::topView() {
    return *view().m_Halltop;
}

FGUIMediator::Animations HallMediator::GetShowAnimation() {
    return {view().m_t1, view().m_Hallmiddle->m_t0};
}

// [SECTION] Show and hide

void HallMediator::OnShow() {
    // Keeps the press that closed the previous screen from also opening the quit dialog in the
    // same frame.
    backKey_.Arm();
    ScreenFit::Apply(*view().m_Hallmiddle);
    AttachListeners();
    // Cancelled before it is started, so a second show without a hide does not leave two checks
    // running. The first check comes after 0.1 seconds and the next ones 0.5 seconds apart, at
    // about 0.1, 0.6 and 1.1.
    CancelInvoke(kFreeGoldCheck);
    InvokeRepeating(kFreeGoldCheck, 0.1f, 0.5f, [this] { CheckFreeGold(); });
    ShowPlayer();
    view().m_Hallmiddle->m_Btn_Luckdraw->m_Red_dot->SetVisible(IsCanFreeLuckDrawToday());
    // Comes last, so the calendar opens over a hall that is already filled in.
    OpenSignInOncePerDay();
}

// Undoes the two things that would otherwise go on without the screen, the repeating check and the
// bus listener. The button listeners are left in place, and AttachListeners sets them again at the
// next show.
void HallMediator::OnHide() {
    CancelInvoke(kFreeGoldCheck);
    Bus().RemoveEventListener(EventStringEnum::OnMoneyNumChanged,
                              Callback<int>::Bind<&HallMediator::OnMoneyChanged>(this));
}

// The bus must not keep calling a hall that is gone.
void HallMediator::OnDestroy() {
    // May follow an ordinary hide, so whatever is added to OnHide must bear running twice.
    OnHide();
}

void HallMediator::AttachListeners() {
    Hall::UI_Hallmiddle& middle = *view().m_Hallmiddle;
    middle.m_Btn_Battle->onClick().Set(
        EventListener::Callback0::Bind<&HallMediator::OnClickMap>(this));
    middle.m_Btn_Weapons->onClick().Set(
        EventListener::Callback0::Bind<&HallMediator::OnClickWeapons>(this));
    middle.m_Btn_Ranking->onClick().Set(
        EventListener::Callback0::Bind<&HallMediator::OnClickRank>(this));
    middle.m_Btn_Luckdraw->onClick().Set(
        EventListener::Callback0::Bind<&HallMediator::OnClickLuckDraw>(this));
    middle.m_Btn_sign->onClick().Set(
        EventListener::Callback0::Bind<&HallMediator::OnClickSign>(this));
    topView().m_Btn_Headportrait->onClick().Set(
        EventListener::Callback0::Bind<&HallMediator::OnClickPlayInfo>(this));
    Hall::UI_HallBotton& bottom = *view().m_HallBotton;
    bottom.m_Btn_Setting->onClick().Set(
        EventListener::Callback0::Bind<&HallMediator::OnClickSetting>(this));
    bottom.m_Btn_Rateus->onClick().Set(
        EventListener::Callback0::Bind<&HallMediator::OnClickRateUS>(this));
    bottom.m_Btn_Freegold->onClick().Set(
        EventListener::Callback0::Bind<&HallMediator::OnClickFreeGoldBtn>(this));

    // Removed first, so a show that follows no hide cannot leave two.
    const auto onMoney = Callback<int>::Bind<&HallMediator::OnMoneyChanged>(this);
    Bus().RemoveEventListener(EventStringEnum::OnMoneyNumChanged, onMoney);
    Bus().AddEventListener(EventStringEnum::OnMoneyNumChanged, onMoney);
}

void HallMediator::ShowPlayer() {
    ArchiveData& archive = ArchiveData::GetInstance();
    // An id without a record leaves the picture as it was.
    const auto icon =
        DictManager::Get<config::headicon::HeadIconInfo>(archive.GetPlayCurrentHeadIcon());
    if (icon != nullptr) {
        platform::uikit::ImageLoader& portrait = *topView().m_Btn_Headportrait->m_Headportrait;
        portrait.SetAddressMode(true);
        // Assigning and then appending lets the member string reuse its storage from earlier
        // shows. The address is the icon folder followed by the record's headIcon.
        address_.assign(Global::IconPath);
        address_ += icon->headIcon;
        portrait.SetUrl(address_);
    }
    topView().m_Name->SetText(archive.GetSelfName());
    Hall::UI_Halltopicon& icons = *topView().m_Halltopicon;
    icons.m_Btn_Firstaidkit->m_Firstaidkit_Text->SetText(std::to_string(archive.GetHealthNum()));
    icons.m_Btn_Grade->m_Grade_Text->SetText(std::to_string(archive.GetGrenadeNum()));
    icons.m_Gold->m_Gold_Text->SetText(std::to_string(archive.GetPlayerMoney()));
}

// Nothing here records that the calendar was opened. It opens again at each show until the stored
// sign time is no longer earlier than the start of the day.
void HallMediator::OpenSignInOncePerDay() {
    ArchiveData& archive = ArchiveData::GetInstance();
    // A player who never signed in has 0 here, earlier than any midnight.
    if (archive.GetLastSignTime() < Util::GetDayZeroTime(0)) {
        // Turns the -1 marker into a count of 0 before the calendar is opened; other counts are
        // left alone.
        if (archive.GetSignCount() == -1) {
            archive.SetSignCount(0);
        }
        GUIManager::Call(UINames::SEVENDAY_UI, true);
    }
}

// With a stored day of 14, the result is false on the 14th and true on the 15th. OnShow uses it
// for the red dot on the lucky draw button.
bool HallMediator::IsCanFreeLuckDrawToday() {
    return ArchiveData::GetInstance().GetLastFreeLuckDrawDay() !=
           platform::engine::Clock::LocalNow().day;
}

// [SECTION] Buttons

void HallMediator::GoTo(const UIKey& screen, std::shared_ptr<ProxyData> data) {
    // The hall is hidden before the other screen is requested, so the two full screens do not
    // overlap. The key stays valid throughout because callers pass the static objects of UINames.
    HideSelf();
    GUIManager::Call(screen, true, std::move(data));
}

void HallMediator::OnClickMap() {
    GoTo(UINames::MAPBIG_UI);
}

void HallMediator::OnClickWeapons() {
    auto data = std::make_shared<ProxyData>();
    // Tells the weapons screen that it was opened from the hall, so that its back button returns
    // here.
    data->backType = 1;
    GoTo(UINames::WEAPON_UI, std::move(data));
}

void HallMediator::OnClickRank() {
    GoTo(UINames::RANK_UI);
}

void HallMediator::OnClickLuckDraw() {
    GoTo(UINames::LUCKDRAW_UI);
}

void HallMediator::OnClickPlayInfo() {
    GoTo(UINames::PLAYERINFO_UI);
}

// The dialogs open over the hall and leave it open.
void HallMediator::OnClickSign() {
    GUIManager::Call(UINames::SEVENDAY_UI, true);
}

void HallMediator::OnClickSetting() {
    GUIManager::Call(UINames::GAMESETTING_UI, true);
}

void HallMediator::OnClickRateUS() {
    GUIManager::Call(UINames::RATE_UI, true);
}

void HallMediator::OnClickFreeGoldBtn() {
    // Reported before the ads manager is looked up, so a press is counted even when no video can
    // be shown.
    Report(std::string(Analytics::watchRewardVideoAds) + kAnalyticsPlace);
    AdNetworksManager* ads = AdNetworksManager::instance;
    if (ads == nullptr) {
        // A missing ads manager takes the same path as a video that earned nothing, which hides
        // the button.
        OnFreeGoldVideoEnded(false);
        return;
    }
    // The video can outlast the hall. The callback therefore holds a checked reference instead of
    // a bare this, and does nothing once the hall is gone; in that case the reward is not paid
    // either.
    platform::engine::ObjectRef<HallMediator> self(this);
    ads->ShowRewardVedio([self](bool earned) {
        if (HallMediator* hall = self.get()) {
            hall->OnFreeGoldVideoEnded(earned);
        }
    });
}

void HallMediator::OnFreeGoldVideoEnded(bool earned) {
    if (!earned) {
        // The next check shows it again if another video is loaded.
        view().m_HallBotton->m_Btn_Freegold->SetVisible(false);
        return;
    }
    Report(std::string(Analytics::watchVideoAdsSuccess) + kAnalyticsPlace);
    // Spending a negative amount adds coins: a reward of 50 would be passed as -50. The coin label
    // is not touched here, as it follows OnMoneyNumChanged.
    ArchiveData::GetInstance().UseMoney(-GameConfig::watchVideoRewardNum);
    NoticeManager::ShowPrompt(
        "You Got " + std::to_string(GameConfig::watchVideoRewardNum) + "Coins", 1.0f);
}

// [SECTION] Following the game

void HallMediator::OnMoneyChanged(int /*before*/) {
    // The event's argument is ignored and the total is read again from the archive, so the label
    // matches what is stored.
    topView().m_Halltopicon->m_Gold->m_Gold_Text->SetText(
        std::to_string(ArchiveData::GetInstance().GetPlayerMoney()));
}

void HallMediator::CheckFreeGold() {
    const AdNetworksManager* ads = AdNetworksManager::instance;
    // A missing ads manager counts as no video loaded. Because this runs repeatedly, it overrides
    // any visibility set elsewhere within about half a second.
    view().m_HallBotton->m_Btn_Freegold->SetVisible(ads != nullptr && ads->_rewardedVideoLoaded);
}

void HallMediator::Update() {
    if (!backKey_.Pressed()) {
        return;
    }
    // Those dialogs take the key themselves.
    for (const FGUIKey* dialog : {&UINames::SEVENDAY_UI, &UINames::GAMESETTING_UI,
                                  &UINames::QUITGAME_UI, &UINames::RATE_UI}) {
        // The list holds addresses because keys cannot be copied and are compared by identity. The
        // quit dialog is in it too, so a press while it is open does not request it again.
        if (GUIManager::isOpen(*dialog)) {
            return;
        }
    }
    GUIManager::Call(UINames::QUITGAME_UI, true);
}
