#include "platform/uikit/Root.h"

#include "platform/engine/Process.h"
#include "platform/engine/Screen.h"
#include "platform/uikit/List.h"

namespace platform::uikit {

namespace {

struct State {
    std::shared_ptr<Root> root;
    State() {
        engine::Process::OnReset([this] {
            if (const std::shared_ptr<Root> old = std::move(root)) {
                old->Dispose();
            }
        });
    }
};

State& S() {
    static State* state = new State();
    return *state;
}

}  // namespace

Root::Root(Token) {
    SetName("Root");
    SetSize(kDesignWidth, kDesignHeight);
    FitScreen();
    SetStage(true);
}

Root& Root::inst() {
    return *shared();
}

std::shared_ptr<Root> Root::shared() {
    State& s = S();
    if (!s.root) {
        s.root = std::make_shared<Root>(Token{});
    }
    return s.root;
}

bool Root::exists() {
    return S().root != nullptr;
}

namespace {

// Whether a touch inside the element's rectangle stops at the element. Elements that draw
// something, and the toolkit's own widgets, do; a plain container (a layer, a screen's root, a
// group) is only a frame around its children, so a touch on its empty area goes on to what lies
// below, unless it listens for clicks or drops itself.
bool StopsTouch(Element& element) {
    switch (element.kind()) {
        case ElementKind::Component:
            return element.onClick().HasListeners() || element.onDrop().HasListeners();
        case ElementKind::Group:
            return false;
        default:
            return true;
    }
}

Element* Hit(Element& element, float x, float y) {
    if (!element.IsVisibleSelf() || !element.touchable()) {
        return nullptr;
    }
    const float scaleX = element.scaleX() != 0.0f ? element.scaleX() : 1.0f;
    const float scaleY = element.scaleY() != 0.0f ? element.scaleY() : 1.0f;
    const float lx = (x - element.x()) / scaleX;
    const float ly = (y - element.y()) / scaleY;
    const bool inside = lx >= 0.0f && ly >= 0.0f && lx < element.width() && ly < element.height();
    if (auto* component = dynamic_cast<Component*>(&element)) {
        float cx = lx;
        float cy = ly;
        bool reaches = true;
        // A list's items are cut off at its frame and moved by its scroll, as they are drawn.
        if (const auto* list = dynamic_cast<const List*>(component)) {
            reaches = inside;
            const bool vertical = list->layout() == ListLayout::SingleColumn ||
                                  list->layout() == ListLayout::FlowHorizontal;
            (vertical ? cy : cx) += list->scrollPosition();
        }
        const auto children = component->children();
        for (auto it = children.rbegin(); reaches && it != children.rend(); ++it) {
            if (Element* hit = Hit(**it, cx, cy)) {
                return hit;
            }
        }
    }
    return inside && StopsTouch(element) ? &element : nullptr;
}

}  // namespace

Element* Root::HitTest(float x, float y) const {
    const auto all = children();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (Element* hit = Hit(**it, x, y)) {
            return hit;
        }
    }
    return nullptr;
}

void Root::FitScreen() {
    FitScreen(engine::Screen::width(), engine::Screen::height());
}

void Root::FitScreen(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) {
        throw UIError("FitScreen: the screen size " + std::to_string(screenWidth) + " x " +
                      std::to_string(screenHeight) + " is not positive");
    }
    SetSize(kDesignHeight * static_cast<float>(screenWidth) / static_cast<float>(screenHeight),
            kDesignHeight);
}

}  // namespace platform::uikit
