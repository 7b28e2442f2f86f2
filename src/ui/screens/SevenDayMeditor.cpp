/*
 * Shows the sign-in calendar from two values kept in ArchiveData: the sign count and the time of
 * the last claim. RefreshSignState turns them into button pages, click handlers and the waiting
 * text, and it runs again after a claim or a passed midnight instead of patching single buttons. A
 * click on the open day shows the reward receipt; closing that receipt stores the claim, pays it
 * out and refreshes. While todaySign is true, Update redraws the countdown, whose end triggers the
 * refresh for the new day.
 */
#include "ui/screens/SevenDayMeditor.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/Global.h"
#include "config/DictManager.h"
#include "config/ItemInfo.h"
#include "config/SevenDayInfo.h"
#include "save/ArchiveData.h"
#include "save/Award.h"
#include "ui/generated/Sign/UI_Sign.h"
#include "ui/generated/Sign/UI_SignPanel.h"
#include "ui/screens/ReceiveMediator.h"
#include "util/Util.h"

#include "platform/engine/Debug.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/MovieClip.h"
#include "platform/uikit/Text.h"

using platform::engine::Debug;
using platform::uikit::Button;
using platform::uikit::EventListener;

namespace {

// Day button pages.
constexpr int kClaimable = 0;
constexpr int kClaimed = 1;
// Also the page of the next day in line while today's reward is already taken.
constexpr int kNotYet = 2;

// A null item gives an empty name, so callers can pass on a failed table lookup unchecked.
std::string ItemName(const config::item::ItemInfo* item) {
    return item != nullptr ? DictManager::GetLanguage(item->itemName) : std::string();
}

}  // namespace

// The cast runs once and its result is kept. A null root fails the cast as well, so both a missing
// and a wrong root end in the exception.
Sign::UI_Sign& SevenDayMeditor::view() {
    if (_view == nullptr) {
        _view = dynamic_cast<Sign::UI_Sign*>(__view);
        if (_view == nullptr) {
            throw std::logic_error("the sign-in screen's root is not the Sign component");
        }
    }
    return *_view;
}

Sign::UI_SignPanel& SevenDayMeditor::panel() {
    return *view().m_signPanel;
}

FGUIMediator::Animations SevenDayMeditor::GetShowAnimation() {
    return {view().m_t1, panel().m_t0};
}

// [SECTION] Show

void SevenDayMeditor::OnShow() {
    backKey_.Arm();
    panel().m_MovieClip5->SetVisible(false);
    panel().m_Btn_Close->onClick().Set(
        EventListener::Callback0::Bind<&SevenDayMeditor::OnClickClose>(this));
    RefreshSignState();
}

void SevenDayMeditor::RefreshSignState() {
    // The midnight the countdown runs to, fixed now: recomputed every frame it would move on
    // to the next midnight the moment this one passes, and the new day would never be noticed.
    countdownEnd_ = Util::GetDayZeroTime(-1);
    ArchiveData& archive = ArchiveData::GetInstance();
    const int count = archive.GetSignCount();
    const std::int64_t last = archive.GetLastSignTime();
    // Compares against the start of today: a claim made at 23:50 yesterday lies below it and
    // leaves today open, one made at 00:10 today does not.
    const bool takenToday = last >= Util::GetDayZeroTime(0);
    const auto rows = DictManager::GetList<config::sevenday::SevenDayInfo>();
    const int rowCount = rows != nullptr ? rows->Count() : 0;
    if (rowCount == 0) {
        Debug::LogError("SevenDayMeditor: the sign-in table is empty");
    }

    for (int i = 0; i < rowCount; ++i) {
        const auto row = rows->ReadAt(i);
        // Button names count from 1 and table rows from 0, so row 0 fills Btn_Sign1.
        const std::string name = "Btn_Sign" + std::to_string(i + 1);
        auto* button = panel().GetChildAs<Button>(name);
        if (button == nullptr) {
            Debug::LogError("SevenDayMeditor: the calendar has no " + name + " for table row " +
                            std::to_string(i + 1));
            continue;
        }
        // Drops the handler of an earlier refresh; without this, a day that was just claimed would
        // still react to clicks.
        button->onClick().Clear();
        const auto item = DictManager::Get<config::item::ItemInfo>(row->rewardId);
        // A missing item does not stop the row: the icon is emptied, the number falls back to the
        // count, and the day keeps its page and click handler.
        if (item == nullptr) {
            Debug::LogWarning("SevenDayMeditor: day " + std::to_string(i + 1) + " rewards item " +
                              std::to_string(row->rewardId) + ", which the item table lacks");
        }
        if (auto* day = button->GetChild("DAY")) {
            day->SetText(DictManager::GetLanguageFormat("m_day", i + 1));
        }
        if (auto* icon = button->GetChild("Icon_Image")) {
            icon->SetIcon(item != nullptr ? Global::IconPath + item->icon : std::string());
        }
        if (auto* number = button->GetChild("Number")) {
            // A weapon is shown by its name: "x1" would say nothing.
            number->SetText(item != nullptr && item->type == 4
                                ? ItemName(item.get())
                                : "x" + std::to_string(row->rewardCount));
        }
        platform::uikit::Controller* page = button->GetController("c1");
        int shown = kNotYet;
        // With a count of 2 and nothing taken today, rows 0 and 1 are claimed, row 2 is claimable
        // and the rest are not yet open. If today's reward is taken, row 2 stays on kNotYet. A
        // count of -1 marks every row claimed.
        if (count == -1 || i < count) {
            shown = kClaimed;
        } else if (i == count && !takenToday) {
            shown = kClaimable;
            button->onClick().Set(
                EventListener::Callback0::Bind<&SevenDayMeditor::OnClickSign>(this));
            // An open day means there is nothing to wait for, so Update stops running the
            // countdown.
            todaySign = false;
            panel().m_c1->SetSelectedIndex(0);
        }
        if (page != nullptr) {
            page->SetSelectedIndex(shown);
        }
    }

    // The count is also the row of the next reward. At -1 the cycle is finished, and neither a
    // next gift nor a countdown is set up.
    if (count >= 0 && count <= kLastDayIndex && takenToday) {
        panel().m_c1->SetSelectedIndex(1);
        todaySign = true;
        std::string next;
        // Keeps ReadAt inside a table shorter than the cycle, and away from a null list, for which
        // rowCount is 0.
        if (count < rowCount) {
            next = ItemName(
                DictManager::Get<config::item::ItemInfo>(rows->ReadAt(count)->rewardId).get());
        }
        panel().m_Sign_Text->SetText(DictManager::GetLanguageFormat("m_tomorrowGift", next));
        // Fills the countdown text at once instead of leaving it stale until the next Update.
        ShowCountdown();
    }
}

// [SECTION] Buttons

void SevenDayMeditor::OnClickClose() {
    HideSelf();
}

void SevenDayMeditor::OnClickSign() {
    ArchiveData& archive = ArchiveData::GetInstance();
    const int count = archive.GetSignCount();
    const auto rows = DictManager::GetList<config::sevenday::SevenDayInfo>();
    // The button is claimable only for a count inside the table; anything else is stale.
    if (rows == nullptr || count < 0 || count >= rows->Count() ||
        archive.GetLastSignTime() >= Util::GetDayZeroTime(0)) {
        RefreshSignState();
        return;
    }
    // The effect is decoration: if the button is not found, the claim goes on without it.
    if (auto* button = panel().GetChildAs<Button>("Btn_Sign" + std::to_string(count + 1))) {
        PlayClaimEffect(*button);
    }
    const auto row = rows->ReadAt(count);
    // The count is captured by value, so the callback pays the same row that the receipt showed.
    ReceiveMediator::Show(Award{row->rewardId, row->rewardCount},
                          [this, count] { OnReceiptClosed(count); });
}

void SevenDayMeditor::OnReceiptClosed(int count) {
    ArchiveData& archive = ArchiveData::GetInstance();
    const auto rows = DictManager::GetList<config::sevenday::SevenDayInfo>();
    const auto row = rows->ReadAt(count);
    // Claiming row 5 stores 6; claiming row 6, the last, stores -1.
    archive.SetSignCount(count == kLastDayIndex ? -1 : count + 1);
    // The time stored is that of closing the receipt, and it is what makes takenToday true in the
    // refresh below.
    archive.SetLastSignTime(Util::GetCurrentTimeStamp());
    archive.GetReward(Award{row->rewardId, row->rewardCount});
    // Has to come last, since it reads back the count and time just stored.
    RefreshSignState();
}

void SevenDayMeditor::PlayClaimEffect(const Button& button) {
    platform::uikit::MovieClip* clip = panel().m_MovieClip5;
    clip->SetXY(button.x(), button.y());
    clip->SetVisible(true);
    // Hides the clip again when it has played, the state OnShow starts from.
    clip->onPlayEnd().Set([clip] { clip->SetVisible(false); });
    clip->SetPlaySettings(0, -1, 1, -1);
}

// [SECTION] Every frame

void SevenDayMeditor::Update() {
    // Closing returns early, so a screen on its way out does no countdown or refresh.
    if (backKey_.Pressed()) {
        OnClickClose();
        return;
    }
    if (todaySign) {
        ShowCountdown();
    }
}

void SevenDayMeditor::ShowCountdown() {
    const std::int64_t left = countdownEnd_ - Util::GetCurrentTimeStamp();
    // The refresh moves countdownEnd_ to the following midnight and judges the last claim against
    // the new day, so the next reward opens without reopening the screen.
    if (left <= 0) {
        RefreshSignState();
        return;
    }
    // Timestamps are in milliseconds: 3,725,900 left becomes 3725 whole seconds, the fraction
    // being cut off.
    panel().m_Sign_Text1->SetText(DictManager::GetLanguageFormat(
        "m_rewardCountdown", Util::SecondToHour(static_cast<float>(left / 1000))));
}
