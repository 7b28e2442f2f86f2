/*
 * Plays a timeline by moving one position along it and deriving each item's values from that
 * position. Both play calls share one start routine, which sets up the run, shows the first pose
 * and registers with the ticker. Each advance then uses up the delay, moves the position, applies
 * it, and at the end either rewinds or finishes. Targets are held weakly, so one that no longer
 * exists is passed over.
 */
#include "platform/uikit/Transition.h"

#include <algorithm>

#include "platform/uikit/Element.h"

namespace platform::uikit {

Transition::Transition(Component* owner, std::string name, float duration)
    : owner_(owner), name_(std::move(name)), duration_(std::max(duration, 0.0f)) {}

Transition::~Transition() {
    // The ticker holds a raw pointer to this object, so it must be gone from there before the
    // memory is.
    Ticker::Remove(this);
}

void Transition::SetDuration(float seconds) {
    duration_ = std::max(seconds, 0.0f);
}

void Transition::SetTimeScale(float scale) {
    timeScale_ = std::max(scale, 0.0f);
}

void Transition::AddItem(const TransitionItemData& item, const std::shared_ptr<Element>& target) {
    items_.push_back(Item{item, target});
}

void Transition::Play(Callback onComplete, int times, float delay) {
    Start(std::move(onComplete), times, delay, false);
}

void Transition::PlayReverse(Callback onComplete, int times, float delay) {
    Start(std::move(onComplete), times, delay, true);
}

void Transition::Start(Callback onComplete, int times, float delay, bool reversed) {
    onComplete_ = std::move(onComplete);
    timesLeft_ = times == 0 ? 1 : times;
    delay_ = std::max(delay, 0.0f);
    reversed_ = reversed;
    position_ = reversed ? duration_ : 0.0f;
    playing_ = true;
    // Shows the starting pose at once, even while a delay is still to run.
    Apply();
    Ticker::Add(this);
}

void Transition::Stop() {
    if (!playing_) {
        return;
    }
    playing_ = false;
    onComplete_ = {};
    Ticker::Remove(this);
}

void Transition::Advance(float seconds) {
    if (!playing_) {
        Ticker::Remove(this);
        return;
    }
    // The time scale stretches the delay as well as the timeline.
    float step = seconds * timeScale_;
    if (delay_ > 0.0f) {
        // Time left over from the delay goes into the timeline: with 0.05 s of delay and a step of
        // 0.08, the position moves by 0.03.
        const float used = std::min(delay_, step);
        delay_ -= used;
        step -= used;
        if (delay_ > 0.0f) {
            return;
        }
    }
    position_ = reversed_ ? position_ - step : position_ + step;
    // Frame times are floats: a timeline within a hair of its end has reached it.
    constexpr float kEpsilon = 1e-5f;
    const bool atEnd = reversed_ ? position_ <= kEpsilon : position_ >= duration_ - kEpsilon;
    if (!atEnd) {
        Apply();
        return;
    }
    // Snaps to the exact end, so the last pose does not depend on how far the frame overshot.
    position_ = reversed_ ? 0.0f : duration_;
    Apply();
    // A count of 2 drops to 1 and rewinds, then to 0 and finishes. A negative count is left alone,
    // so it never reaches 0.
    if (timesLeft_ > 0) {
        --timesLeft_;
    }
    if (timesLeft_ != 0) {
        // Only the position is rewound; the end pose stays until the next advance applies the new
        // one.
        position_ = reversed_ ? duration_ : 0.0f;
        return;
    }
    playing_ = false;
    Ticker::Remove(this);
    // The callback may play this transition again; take it out first.
    const Callback done = std::exchange(onComplete_, {});
    if (done) {
        done();
    }
}

void Transition::Apply() {
    for (const Item& item : items_) {
        const std::shared_ptr<Element> target = item.target.lock();
        const TransitionItemData& d = item.data;
        if (!target || position_ < d.time) {
            continue;
        }
        // Progress within the item: at position 1.5, an item starting at 1 and lasting 2 has t =
        // 0.25, so 0 to 100 gives 25. An item without duration jumps to its end value, which also
        // avoids dividing by zero.
        const float t =
            d.duration > 0.0f ? std::min((position_ - d.time) / d.duration, 1.0f) : 1.0f;
        const float a = d.startA + (d.endA - d.startA) * t;
        const float b = d.startB + (d.endB - d.startB) * t;
        switch (d.property) {
            case TransitionProperty::XY:
                target->SetXY(a, b);
                break;
            case TransitionProperty::Alpha:
                target->SetAlpha(a);
                break;
            case TransitionProperty::Scale:
                target->SetScale(a, b);
                break;
            case TransitionProperty::Visible:
                // Visibility cannot be blended, so the start value holds until the item is
                // complete.
                target->SetVisible((t >= 1.0f ? d.endA : d.startA) != 0.0f);
                break;
        }
    }
}

}  // namespace platform::uikit
