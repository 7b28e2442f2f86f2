/*
 * Builds a prompt from its generated view and a PromptAnimation, and recycles it when the motion
 * ends. Start sets the text and begins the animation, which calls AnimationEnd on arrival; the
 * prompt then goes into FGUINoticeManager's pool with its view and controller still attached.
 */
#include "ui/framework/PromptView.h"

#include "ui/framework/FGUINoticeManager.h"
#include "ui/framework/PromptAnimation.h"

#include "platform/engine/GameObject.h"

std::shared_ptr<PromptView> PromptView::Create() {
    auto prompt = std::make_shared<PromptView>();
    prompt->view = Common::UI_Tips::CreateInstance();
    // Without a view the prompt still works as an empty component; Start checks for this before it
    // sets the text.
    if (prompt->view) {
        prompt->AddChild(prompt->view);
        prompt->SetSize(prompt->view->width(), prompt->view->height());
    }
    prompt->controller = prompt->gameObject()->AddComponent<PromptAnimation>();
    prompt->controller->owner = prompt.get();
    return prompt;
}

void PromptView::Start(std::string_view data, float time, const platform::engine::Color&, int) {
    if (view && view->m_Text != nullptr) {
        view->m_Text->SetText(data);
    }
    controller->StartAnimation(time);
}

void PromptView::AnimationEnd() {
    // Taken before leaving the parent, so the prompt stays alive even if the parent held the last
    // other reference. It needs a prompt owned by a shared_ptr, as Create makes it.
    auto self = std::static_pointer_cast<PromptView>(shared_from_this());
    RemoveFromParent();
    FGUINoticeManager::objPool().push_back(std::move(self));
}
