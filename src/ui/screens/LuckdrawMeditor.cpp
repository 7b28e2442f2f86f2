/*
 * Runs the prize wheel: a draw picks a table row by number, takes a target angle from that row and
 * turns the wheel until it rests there. The prize is therefore settled before anything moves, and
 * the animation only leads up to it. Update drives the states from Prepared through End back to
 * None; button presses are accepted only in None, so a spin cannot be left halfway. A separate
 * rotor object holds the angle, and the picture copies it each frame of the spin. The award goes
 * to ReceiveMediator with a callback that books it.
 */
#include "ui/screens/LuckdrawMeditor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "ads/AdNetworksManager.h"
#include "ads/Analytics.h"
#include "app/AudioManager.h"
#include "app/Global.h"
#include "config/DictManager.h"
#include "config/ItemInfo.h"
#include "config/LuckDrawInfo.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "online/BackendManager.h"
#include "save/ArchiveData.h"
#include "save/Award.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"
#include "ui/generated/Common/UI_AdIcon.h"
#include "ui/generated/Common/UI_Btn_Back.h"
#include "ui/generated/Common/UI_Gold.h"
#include "ui/generated/Common/UI_TOP.h"
#include "ui/generated/Luckdraw/UI_Draw2.h"
#include "ui/generated/Luckdraw/UI_Drawweapons.h"
#include "ui/generated/Luckdraw/UI_Luckdraw.h"
#include "ui/screens/AdsPromotionMeditor.h"
#include "ui/screens/HallMediator.h"
#include "ui/screens/ReceiveMediator.h"
#include "ui/screens/ScreenFit.h"

#include "platform/engine/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Controller.h"

using platform::engine::Debug;
using platform::uikit::EventListener;

namespace {

EventManager& Bus() {
    return EventDispatcher::GetInstance().GetEventManagerInstance();
}

// t is clamped, so a long frame lands on b and cannot overshoot it.
float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

Common::UI_TOP* TopOf(Luckdraw::UI_Luckdraw& view) {
    return dynamic_cast<Common::UI_TOP*>(view.m_Top);
}

}  // namespace

Luckdraw::UI_Luckdraw& LuckdrawMeditor::view() {
    if (_view == nullptr) {
        _view = dynamic_cast<Luckdraw::UI_Luckdraw*>(__view);
        if (_view == nullptr) {
            throw std::logic_error("the lucky-draw screen's root is not the Luckdraw component");
        }
    }
    return *_view;
}

FGUIMediator::Animations LuckdrawMeditor::GetShowAnimation() {
    return {view().m_t0};
}

void LuckdrawMeditor::EndAngle(float value) {
    // Brings any angle into [-720, -360): 45 becomes -675. The easing starts in (-360, 0], so the
    // target always lies further on in the same turning direction.
    _endAngle = std::fmod(std::fabs(value), 360.0f) - 720.0f;
}

platform::engine::Transform& LuckdrawMeditor::rotor() {
    // Created on first use and kept, so a new spin starts from the angle where the last one
    // stopped.
    if (rotor_ == nullptr) {
        rotor_ = platform::engine::GameObject::Create("LuckdrawRotor", &gameObject());
    }
    return rotor_->transform();
}

float LuckdrawMeditor::RotorAngle() {
    // fmod keeps the sign of its input, so a negative angle is lifted by one turn: -90 becomes
    // 270.
    float z = std::fmod(rotor().localEulerAngles().z, 360.0f);
    if (z < 0.0f) {
        z += 360.0f;
    }
    return z;
}

bool LuckdrawMeditor::IsCanFreeLuckDrawToday() {
    return HallMediator::IsCanFreeLuckDrawToday();
}

// [SECTION] Init and show

void LuckdrawMeditor::OnInit() {
    if (Common::UI_TOP* top = TopOf(view())) {
        AdsPromotionMeditor::AttachTo(top->m_Btn_Adicon);
    }
    // With no AudioManager the source is not assigned here; each use of it is checked, so the spin
    // does not depend on sound.
    if (AudioManager* audio = AudioManager::instance) {
        fast = audio->luckDraw;
        audioSource = audio->LuckDrawSource;
    }
}

void LuckdrawMeditor::OnShow() {
    backKey_.Arm();
    if (audioSource) {
        audioSource->SetPitch(1.0f);
    }
    ScreenFit::Apply(*view().m_Drawicon);
    // OnHide does not cancel this invoke, so a later show may find it still running and must not
    // add a second.
    if (!IsInvoking(kAdRefresh)) {
        InvokeRepeating(kAdRefresh, 0.1f, 0.5f, [this] { RefreshAdButton(); });
    }
    currentRanIndex = -1;
    Common::UI_TOP* top = TopOf(view());
    if (top != nullptr) {
        top->m_Top_Text->SetText("LUCKDRAW");
        top->m_Btn_Back->onClick().Set(
            EventListener::Callback0::Bind<&LuckdrawMeditor::OnClickBack>(this));
    }
    view().m_Btn_H_Ad->SetTitle("Free");
    ShowCoins();
    view().m_Btn_L->SetVisible(IsCanFreeLuckDrawToday());
    view().m_Btn_L->onClick().Set(
        EventListener::Callback0::Bind<&LuckdrawMeditor::OnClickFreeDraw>(this));
    view().m_Btn_H_Ad->onClick().Set(
        EventListener::Callback0::Bind<&LuckdrawMeditor::OnClickAdDraw>(this));
    const auto onMoney = Callback<int>::Bind<&LuckdrawMeditor::OnMoneyChanged>(this);
    Bus().RemoveEventListener(EventStringEnum::OnMoneyNumChanged, onMoney);
    Bus().AddEventListener(EventStringEnum::OnMoneyNumChanged, onMoney);
    _state = State::None;
    ShowPrizes();
}

void LuckdrawMeditor::OnHide() {
    Bus().RemoveEventListener(EventStringEnum::OnMoneyNumChanged,
                              Callback<int>::Bind<&LuckdrawMeditor::OnMoneyChanged>(this));
}

void LuckdrawMeditor::ShowPrizes() {
    Luckdraw::UI_Drawweapons& slots = *view().m_Drawicon->m_Drawicon;
    const auto rows = DictManager::GetList<config::luckdraw::LuckDrawInfo>();
    const int count = rows != nullptr ? rows->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const auto row = rows->ReadAt(i);
        // Slot names count from 1 and rows from 0: row 0 fills icon1 and Number_Text1. A missing
        // item or icon slot is logged and the loop goes on with the rest.
        const std::string slot = std::to_string(i + 1);
        const auto item = DictManager::Get<config::item::ItemInfo>(row->awardId);
        if (item == nullptr) {
            Debug::LogWarning("LuckdrawMeditor: prize " + slot + " is item " +
                              std::to_string(row->awardId) + ", which the item table lacks");
        }
        if (auto* icon = slots.GetChild("icon" + slot)) {
            icon->SetIcon(item != nullptr ? Global::IconPath + item->icon : std::string());
        } else {
            Debug::LogError("LuckdrawMeditor: the wheel has no slot icon" + slot);
        }
        if (auto* number = slots.GetChild("Number_Text" + slot)) {
            number->SetText("x" + std::to_string(row->count));
        }
    }
}

void LuckdrawMeditor::OnMoneyChanged(int) {
    ShowCoins();
}

void LuckdrawMeditor::ShowCoins() {
    if (auto* gold = dynamic_cast<Common::UI_Gold*>(view().m_Gold)) {
        gold->m_Number_Text->SetText(std::to_string(ArchiveData::GetInstance().GetPlayerMoney()));
    }
}

void LuckdrawMeditor::RefreshAdButton() {
    if (_view == nullptr) {
        return;
    }
    const AdNetworksManager* ads = AdNetworksManager::instance;
    if (platform::uikit::Controller* page = view().m_Btn_H_Ad->GetController("c1")) {
        page->SetSelectedIndex(ads != nullptr && ads->_rewardedVideoLoaded ? 0 : 1);
    }
}

// [SECTION] Buttons

void LuckdrawMeditor::OnClickFreeDraw() {
    if (_state != State::None) {
        return;
    }
    // The day is recorded at the press, before the spin, so the free draw counts as used while the
    // wheel is still turning.
    ArchiveData::GetInstance().SetLastFreeLuckDrawDay(platform::engine::Clock::LocalNow().day);
    StartRunRandom();
    view().m_Btn_L->SetVisible(false);
}

void LuckdrawMeditor::OnClickAdDraw() {
    AdNetworksManager* ads = AdNetworksManager::instance;
    if (_state != State::None || ads == nullptr || !ads->_rewardedVideoLoaded) {
        return;
    }
    ads->ShowRewardVedio([this](bool rewarded) {
        if (!rewarded) {
            return;
        }
        if (BackendManager::instance != nullptr) {
            BackendManager::instance->TriggerCustomEvent(
                std::string(Analytics::watchVideoAdsSuccess) + "_LuckDraw");
        }
        StartRunRandom();
    });
}

void LuckdrawMeditor::OnClickBack() {
    // Leaving is refused during a spin, for the button and for the back key alike, because the
    // award is shown only when the wheel rests.
    if (_state != State::None) {
        return;
    }
    HideSelf();
    GUIManager::Call(UINames::HALL_UI, true);
}

// [SECTION] The spin

void LuckdrawMeditor::StartRunRandom() {
    StartRun(platform::engine::Random::Range(0, 10000));
}

void LuckdrawMeditor::StartRun(int n) {
    _time = 0.0f;
    const auto rows = DictManager::GetList<config::luckdraw::LuckDrawInfo>();
    const int count = rows != nullptr ? rows->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const auto row = rows->ReadAt(i);
        const auto range = row->ProbabilityRange();
        // Ranges are half-open: with 0 to 500, a draw of 499 wins and 500 falls to another row.
        // The first row that holds n is taken, and a row without a range is skipped.
        if (!range || n < range->first || n >= range->second) {
            continue;
        }
        const auto angles = row->AngleRange();
        // Returning before the state changes leaves it at None, so the buttons keep working.
        if (!angles) {
            Debug::LogError("LuckdrawMeditor: prize " + std::to_string(i + 1) +
                            " has no usable angle range \"" + row->angleRange + "\"");
            return;
        }
        currentRanIndex = i;
        EndAngle(platform::engine::Random::Range(angles->first, angles->second));
        _state = State::Prepared;
        if (audioSource) {
            audioSource->SetClip(fast);
            audioSource->SetLoop(true);
            audioSource->SetPitch(1.0f);
            audioSource->Play();
        }
        return;
    }
    Debug::LogWarning("LuckdrawMeditor: no prize holds the draw " + std::to_string(n));
}

void LuckdrawMeditor::Update() {
    if (backKey_.Pressed()) {
        OnClickBack();
    }
    if (_state == State::None) {
        return;
    }
    const float dt = platform::engine::Time::deltaTime();
    _time += dt;
    if (_state != State::End) {
        // The speed climbs in a straight line until AcceleateTime has passed, then holds; half of
        // that time gives half of velocity.
        _factor = std::min(_time / AcceleateTime, 1.0f);
        rotor().Rotate(platform::engine::Vector3(0.0f, 0.0f, -1.0f) *
                       (dt * _factor * static_cast<float>(velocity)));
    } else {
        // Each frame covers 2 * dt of the remaining way, 4 percent at a dt of 0.02, so the wheel
        // slows as it nears the target. The pitch falls toward 0 in the same way.
        _tmpAngle = Lerp(_tmpAngle, _endAngle, 2.0f * dt);
        rotor().SetLocalEulerAngles(platform::engine::Vector3(0.0f, 0.0f, _tmpAngle));
        if (audioSource) {
            audioSource->SetPitch(Lerp(audioSource->pitch(), 0.0f, 2.0f * dt));
        }
        // The easing only approaches its target, so being within 1 degree counts as arrival.
        if (std::fabs(_tmpAngle - _endAngle) <= 1.0f) {
            StopSound();
            _time = 0.0f;
            _state = State::None;
            // The early return skips the last line of Update, so the picture is set here before
            // the award opens.
            view().m_Drawicon->m_Drawicon->SetRotation(RotorAngle());
            ShowAward();
            return;
        }
    }
    if (_state == State::Prepared && _time > _minTime) {
        // The easing begins in the next frame. With the rotor at 270 it starts from -90; a target
        // of -675 then leaves 585 degrees to turn.
        _state = State::End;
        // The current angle counted clockwise, in (-360, 0]: easing from it onto the target
        // keeps the wheel turning the same way.
        _tmpAngle = std::fmod(-(360.0f - RotorAngle()), 360.0f);
    }
    // After the rotor moved, so the picture rests exactly where the rotor does.
    view().m_Drawicon->m_Drawicon->SetRotation(RotorAngle());
}

void LuckdrawMeditor::StopSound() {
    if (audioSource) {
        audioSource->Stop();
    }
}

void LuckdrawMeditor::ShowAward() {
    const auto rows = DictManager::GetList<config::luckdraw::LuckDrawInfo>();
    if (rows == nullptr || currentRanIndex < 0 || currentRanIndex >= rows->Count()) {
        return;
    }
    const auto row = rows->ReadAt(currentRanIndex);
    const Award award{row->awardId, row->count};
    // The award is captured by value, so the callback does not depend on this method's locals;
    // booking the reward is left to that callback.
    ReceiveMediator::Show(award, [award] { ArchiveData::GetInstance().GetReward(award); });
}
