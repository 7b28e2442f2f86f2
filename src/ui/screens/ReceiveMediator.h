#pragma once

#include <functional>
#include <memory>

#include "save/Award.h"

namespace Common {
class UI_Received;
}

// The reward-receipt pop-up: shows one reward with an effect and a sound, and pays nothing
// itself. Closing it runs the opener's callback, which pays; the sign-in calendar and the lucky
// draw both use it. One pop-up ("Common"/"Received" on layer Pop2) is created on first use and
// kept; each Show replaces the pending callback.
class ReceiveMediator {
public:
    using CallBack = std::function<void()>;

    static void Show(const Award& award, CallBack callBack);
    // The back button's action: an interstitial when one is ready, then the pop-up leaves its
    // layer and the callback runs at once (without waiting for the interstitial).
    static void Close();
    // On its layer now.
    static bool IsShowing();

    static std::shared_ptr<Common::UI_Received> view;
    static CallBack callBack;
};
