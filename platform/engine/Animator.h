#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Behaviour.h"

namespace platform::engine {

// Plays named animation states on layers. Headless there is no motion: the animator keeps the
// current state per layer and records each change in the trace as "animator" with
// "<object>:<state>".
class Animator : public Behaviour {
public:
    static constexpr int kLayers = 4;

    void Play(std::string_view stateName, int layer = 0);
    void CrossFade(std::string_view stateName, float transitionSeconds, int layer = 0);
    // "" before any state was played on the layer (or for a layer out of range).
    const std::string& currentState(int layer = 0) const;
    int playCount() const { return playCount_; }

private:
    std::string states_[kLayers];
    int playCount_ = 0;
};

}  // namespace platform::engine
