/*
 * Runs one dialog in two modes, chosen by whether the hall is open, and on confirming can send the
 * player to a mail link or the store page. OnShow resets the stars and copies the feedback
 * settings into the members, and OnClickConfirm builds the mail link from those copies. Star taps
 * go through OnStarChanged, which stores the count and repaints the row. The settings live in one
 * function-local static that a process reset puts back to the defaults.
 */
#include "ui/screens/RateMediator.h"

#include <cstdio>
#include <stdexcept>

#include "app/GameConfig.h"
#include "app/LoadingOnces.h"
#include "save/ArchiveData.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"
#include "ui/generated/Rateus/UI_Rateus.h"
#include "ui/generated/Rateus/UI_Rateus1.h"
#include "ui/screens/ScreenFit.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/Text.h"

using platform::uikit::Button;
using platform::uikit::EventListener;

namespace {

RateMediator::FeedbackSettings& Settings() {
    static RateMediator::FeedbackSettings settings = RateMediator::DefaultFeedbackSettings();
    // The second static makes the reset handler register once, on the first use of the settings,
    // however often this function is called.
    static const bool registered = [] {
        platform::engine::Process::OnReset(
            [] { Settings() = RateMediator::DefaultFeedbackSettings(); });
        return true;
    }();
    (void)registered;
    return settings;
}

Button* Star(Rateus::UI_Rateus1& popup, int i) {
    return popup.GetChildAs<Button>("Btn_Rateus" + std::to_string(i));
}

}  // namespace

// [SECTION] Settings and the feedback link

const RateMediator::FeedbackSettings& RateMediator::DefaultFeedbackSettings() {
    static const FeedbackSettings defaults{"feedback@waveshot.example", "Waveshot Feedback",
                                           "What would make the game better for you?"};
    return defaults;
}

const RateMediator::FeedbackSettings& RateMediator::feedbackSettings() {
    return Settings();
}

void RateMediator::SetFeedbackSettings(FeedbackSettings settings) {
    // A dialog already on screen keeps the copies it took in OnShow and is not affected.
    Settings() = std::move(settings);
}

std::string RateMediator::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed: without the cast, byte 0xC3 could become a negative int and
        // print as FFFFFFC3 instead of C3.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' ||
                           byte == '.' || byte == '~';
        if (plain) {
            out.push_back(c);
        } else {
            // Room for the percent sign, two hex digits and the closing null. A two-byte UTF-8
            // letter such as é takes two passes, giving %C3%A9.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", byte);
            out += code;
        }
    }
    return out;
}

std::string RateMediator::FeedbackLink(const FeedbackSettings& settings) {
    // Escaping each part keeps an & or ? inside the text from being read as the start of another
    // field.
    return "mailto:" + Escape(settings.email) + "?subject=" + Escape(settings.subject) +
           "&body=" + Escape(settings.body);
}

// [SECTION] Show

Rateus::UI_Rateus& RateMediator::view() {
    if (_view == nullptr) {
        _view = dynamic_cast<Rateus::UI_Rateus*>(__view);
        if (_view == nullptr) {
            throw std::logic_error("the rating screen's root is not the Rateus component");
        }
    }
    return *_view;
}

Rateus::UI_Rateus1& RateMediator::popup() {
    return *view().m_Popup;
}

FGUIMediator::Animations RateMediator::GetShowAnimation() {
    return {view().m_t0};
}

void RateMediator::OnShow() {
    backKey_.Arm();
    ScreenFit::Apply(popup());
    currentSelect = 0;
    const FeedbackSettings& settings = feedbackSettings();
    email = settings.email;
    subject = settings.subject;
    body = settings.body;
    popup().m_Text->SetText("Have you enjoyed the casual game? ");
    popup().m_Text1->SetText("Leave 5 star ratings in the app store!");
    popup().m_Text2->SetText("Please take a moment to evaluate it!");
    popup().m_c1->SetSelectedIndex(GUIManager::isOpen(UINames::HALL_UI) ? 0 : 1);
    popup().m_Btn_H->onClick().Set(
        EventListener::Callback0::Bind<&RateMediator::OnClickConfirm>(this));
    popup().m_Btn_Close->onClick().Set(
        EventListener::Callback0::Bind<&RateMediator::OnClickClose>(this));
    for (int i = 1; i <= kStars; ++i) {
        if (Button* star = Star(popup(), i)) {
            star->SetData(i);
            // The lambda takes i by value, so each star reports its own number, 1 to 5.
            star->onChanged().Set([this, i] { OnStarChanged(i); });
        }
    }
    ShowStars();
}

void RateMediator::ShowStars() {
    for (int i = 1; i <= kStars; ++i) {
        if (Button* star = Star(popup(), i)) {
            // With currentSelect 3, stars 1 to 3 are selected and 4 and 5 are not; with 0 none is.
            star->SetSelected(currentSelect >= i);
        }
    }
}

// [SECTION] Buttons

void RateMediator::OnStarChanged(int stars) {
    currentSelect = stars;
    ShowStars();
}

void RateMediator::OnClickConfirm() {
    ArchiveData& archive = ArchiveData::GetInstance();
    // Stays empty for four stars or fewer outside the hall; the dialog then just closes and the
    // rated mark is not set.
    std::string link;
    if (GUIManager::isOpen(UINames::HALL_UI)) {
        archive.SetIsRateUsFiveStars(1);
        if (LoadingOnces::Instance != nullptr) {
            LoadingOnces::Instance->isRatedUsBad = true;
        }
        link = FeedbackLink({email, subject, body});
        platform::engine::Debug::Log("url to open : " + link);
    } else if (currentSelect > 4) {
        archive.SetIsRateUsFiveStars(1);
        link = GameConfig::RatingPage();
    }
    HideSelf();
    if (!link.empty()) {
        platform::engine::Application::OpenURL(link);
    }
}

void RateMediator::OnClickClose() {
    HideSelf();
}

void RateMediator::Update() {
    if (backKey_.Pressed()) {
        OnClickClose();
    }
}
