#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Delegate.h"
#include "platform/uikit/PackageData.h"
#include "platform/uikit/Ticker.h"

namespace platform::uikit {

class Component;
class Element;

// A named timeline animation of a component, with its duration in seconds and its items (a
// part's position, alpha, scale or visibility moving from a start to an end value within the
// timeline). It is advanced by frame time (see Ticker); the completion callback runs in the
// frame the end is reached, never inside Play itself.
class Transition final : private Ticker::Client {
public:
    using Callback = engine::Delegate<void()>;

    Transition(Component* owner, std::string name, float duration);
    ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    const std::string& name() const { return name_; }
    Component* owner() const { return owner_; }
    float duration() const { return duration_; }
    // Negative durations are taken as 0.
    void SetDuration(float seconds);
    // Multiplies the time it is advanced by (1 unless set; negative taken as 0).
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale);

    // Played endlessly by its owner while the owner is on stage.
    bool autoPlay() const { return autoPlay_; }
    void SetAutoPlay(bool value) { autoPlay_ = value; }

    // Plays from the start `times` times (a negative count repeats until stopped; 0 counts as
    // 1) after `delay` seconds, then calls `onComplete`. Playing while it plays restarts it;
    // the earlier completion is dropped.
    void Play(Callback onComplete = {}, int times = 1, float delay = 0.0f);
    // The same from the end to the start.
    void PlayReverse(Callback onComplete = {}, int times = 1, float delay = 0.0f);
    // Stops where it is; the completion callback is not called.
    void Stop();

    // Animates `target` (held weakly) as `item` says; the item's target index is not used.
    void AddItem(const TransitionItemData& item, const std::shared_ptr<Element>& target);
    int itemCount() const { return static_cast<int>(items_.size()); }

    bool playing() const { return playing_; }
    bool reversed() const { return reversed_; }
    // Seconds into the timeline (counting down while reversed).
    float position() const { return position_; }

private:
    void Start(Callback onComplete, int times, float delay, bool reversed);
    void Advance(float seconds) override;
    void Apply();

    struct Item {
        TransitionItemData data;
        std::weak_ptr<Element> target;
    };

    Component* owner_;
    std::string name_;
    float duration_;
    float timeScale_ = 1.0f;
    bool autoPlay_ = false;
    bool playing_ = false;
    bool reversed_ = false;
    float position_ = 0.0f;
    float delay_ = 0.0f;
    int timesLeft_ = 0;
    Callback onComplete_;
    std::vector<Item> items_;
};

}  // namespace platform::uikit
