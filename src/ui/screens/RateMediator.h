#pragma once

#include <string>
#include <string_view>

#include "ui/framework/FGUIMediator.h"
#include "ui/screens/BackKey.h"

namespace Rateus {
class UI_Rateus;
class UI_Rateus1;
}  // namespace Rateus

// The rating dialog. Over the hall it is a feedback dialog: confirming (whatever the stars)
// marks the game as rated and opens an e-mail to the makers. Opened elsewhere (after a won
// battle) five stars open the game's store page and mark it rated; fewer open nothing.
class RateMediator : public FGUIMediator {
public:
    static constexpr int kStars = 5;

    // The feedback e-mail's recipient, subject and body: settings with built-in defaults,
    // replaceable at start-up and restored by a process reset.
    struct FeedbackSettings {
        std::string email;
        std::string subject;
        std::string body;
    };
    static const FeedbackSettings& DefaultFeedbackSettings();
    static const FeedbackSettings& feedbackSettings();
    static void SetFeedbackSettings(FeedbackSettings settings);

    // Percent-escapes everything but letters, digits and "-_.~"; a blank becomes "%20", never
    // "+", so mail programs show it as a blank.
    static std::string Escape(std::string_view text);
    // "mailto:" + the escaped address, "?subject=" + the escaped subject, "&body=" + the
    // escaped body.
    static std::string FeedbackLink(const FeedbackSettings& settings);

    Rateus::UI_Rateus& view();
    Rateus::UI_Rateus1& popup();

    void OnShow() override;
    Animations GetShowAnimation() override;
    void Update() override;

    void OnStarChanged(int stars);
    void OnClickConfirm();
    void OnClickClose();

    int currentSelect = 0;
    std::string email;
    std::string subject;
    std::string body;

private:
    void ShowStars();

    Rateus::UI_Rateus* _view = nullptr;
    BackKey backKey_;
};
