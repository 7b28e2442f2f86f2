#include "platform/uikit/Root.h"

#include "platform/engine/Process.h"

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

void Root::FitScreen(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) {
        throw UIError("FitScreen: the screen size " + std::to_string(screenWidth) + " x " +
                      std::to_string(screenHeight) + " is not positive");
    }
    SetSize(kDesignHeight * static_cast<float>(screenWidth) / static_cast<float>(screenHeight),
            kDesignHeight);
}

}  // namespace platform::uikit
