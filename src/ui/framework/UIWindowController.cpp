/*
 * Runs the older windows as a stack on which only the top one is in front. OpenWindow covers the
 * current top or closes down to a window already on the stack, and CloseTopWindow uncovers the one
 * below. WindowOf creates windows on demand and caches them by type, so a closed window is only
 * deactivated and can be reused. Awake must run first to find the roots that panels are moved
 * between.
 */
#include "ui/framework/UIWindowController.h"

#include <algorithm>
#include <stdexcept>

#include "ui/framework/UIBaseWindow.h"
#include "ui/framework/UIResourceDefines.h"
#include "ui/framework/UIWindowPanel.h"
#include "util/GameUtility.h"

#include "platform/assets/Resources.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Transform.h"

UIWindowController* UIWindowController::instance = nullptr;

namespace {

// Clears the static pointer on a reset, so it does not keep pointing at a controller from before
// it.
const bool kResetRegistered = [] {
    platform::engine::Process::OnReset([] { UIWindowController::instance = nullptr; });
    return true;
}();

// The returned pointer stays valid because the map is constant and its strings are never changed.
const char* TypeName(UIType type) {
    const auto found = UIResourceDefines::windowPrefabPathDic.find(type);
    return found == UIResourceDefines::windowPrefabPathDic.end() ? "UnKnown"
                                                                 : found->second.c_str();
}

}  // namespace

void UIWindowController::Awake() {
    instance = this;
    rootBack = GameUtility::FindDeepChild(gameObject(), "UIRootBack");
    rootFront = GameUtility::FindDeepChild(gameObject(), "UIRootFront");
    rootHelp = GameUtility::FindDeepChild(gameObject(), "UIRootHelp");
}

void UIWindowController::OnDestroy() {
    // If a second controller's Awake ran before this one is destroyed, `instance` already points
    // to the second and must be kept.
    if (instance == this) {
        instance = nullptr;
    }
}

UIBaseWindow* UIWindowController::WindowOf(UIType type) {
    if (auto found = windows_.find(type); found != windows_.end()) {
        // The map entry can outlive its window; get() then gives null and the code below builds a
        // replacement.
        if (UIBaseWindow* window = found->second.get()) {
            return window;
        }
    }
    // Built once per type; a destroyed window is built again.
    const std::string name = TypeName(type);
    // The panel is made first because the window is instantiated as its child. Moving, showing and
    // hiding are later done on the panel and carry the window along.
    platform::engine::GameObject* panelObject = platform::assets::Resources::Instantiate(
        "UIInterface/Common/UIWindowPanel", rootFront ? &rootFront->gameObject() : nullptr);
    if (panelObject == nullptr) {
        throw std::runtime_error("no resource UIInterface/Common/UIWindowPanel");
    }
    panelObject->SetName(name + "Panel");
    auto* panel = panelObject->GetComponent<UIWindowPanel>();
    if (panel == nullptr) {
        panel = panelObject->AddComponent<UIWindowPanel>();
    }
    // A type without a resource name, such as UnKnown, makes GetUIPrefabPath throw here.
    platform::engine::GameObject* windowObject = platform::assets::Resources::Instantiate(
        UIResourceDefines::GetUIPrefabPath(type), panelObject);
    auto* window = windowObject != nullptr ? windowObject->GetComponent<UIBaseWindow>() : nullptr;
    if (window == nullptr) {
        throw std::runtime_error("window resource " + UIResourceDefines::GetUIPrefabPath(type) +
                                 " has no window behaviour");
    }
    windowObject->SetName(name);
    window->InitUI(type, panel);
    panel->window = window;
    // Stored last, so a throw above never records a half-made window; this also overwrites the
    // entry of a destroyed one.
    windows_[type] = window;
    return window;
}

void UIWindowController::MoveToFront(UIType type) {
    UIBaseWindow* window = WindowOf(type);
    platform::engine::Transform& panel = window->uiWindowPanel->transform();
    if (rootFront != nullptr) {
        panel.SetParent(rootFront, false);
    }
    // The last sibling is drawn on top, so the panel covers others under the same root.
    panel.SetAsLastSibling();
    // Needed for a window that was closed earlier, as CloseTopWindow leaves its panel inactive.
    // The hooks run after this, when the panel is active.
    panel.gameObject().SetActive(true);
    window->OnWindowEnable();
    window->OnWindowEnter();
}

// The panel is moved under the back root but stays active; only closing deactivates it.
void UIWindowController::MoveToBack(UIType type) {
    UIBaseWindow* window = WindowOf(type);
    if (rootBack != nullptr) {
        window->uiWindowPanel->transform().SetParent(rootBack, false);
    }
    window->OnWindowExit();
}

UIBaseWindow* UIWindowController::OpenWindow(UIType type) {
    const auto onStack = std::find(stack.begin(), stack.end(), type);
    if (onStack != stack.end()) {
        // Ends because the type is known to be on the stack. With StartGame, GameMenu, Setting and
        // a request for StartGame, Setting closes and GameMenu comes to the front, then GameMenu
        // closes and StartGame does. If the type is already on top, nothing closes and no hook
        // runs.
        while (stack.back() != type) {
            CloseTopWindow();
        }
        return WindowOf(type);
    }
    if (!stack.empty()) {
        MoveToBack(stack.back());
    }
    // Reached only when the type was not found, so OpenWindow never stacks a type twice. It is
    // pushed before MoveToFront, so TopWindow already reports it inside the window's hooks.
    stack.push_back(type);
    MoveToFront(type);
    return WindowOf(type);
}

void UIWindowController::CloseTopWindow() {
    if (stack.empty()) {
        return;
    }
    // Looked up before the pop, while its type is still on the stack. After the pop, the closing
    // window's hook already sees the window below as TopWindow.
    UIBaseWindow* window = WindowOf(stack.back());
    stack.pop_back();
    window->OnWindwoDisable();
    window->uiWindowPanel->gameObject().SetActive(false);
    if (!stack.empty()) {
        // Uncovering runs the same enable and enter hooks as a first opening, so windows must
        // expect them repeatedly.
        MoveToFront(stack.back());
    }
}

UIType UIWindowController::TopWindow() const {
    return stack.empty() ? UIType::UnKnown : stack.back();
}
