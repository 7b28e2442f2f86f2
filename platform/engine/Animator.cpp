/*
 * Stores the state name for a layer, counts the change and writes it to the trace; a cross-fade is
 * the same immediate switch, because the transition time is ignored.
 */
#include "platform/engine/Animator.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Trace.h"

namespace platform::engine {

void Animator::Play(std::string_view stateName, int layer) {
    if (layer < 0 || layer >= kLayers) {
        return;
    }
    states_[layer] = std::string(stateName);
    ++playCount_;
    Trace::Record("animator", gameObject().name() + ":" + states_[layer]);
}

void Animator::CrossFade(std::string_view stateName, float /*transitionSeconds*/, int layer) {
    Play(stateName, layer);
}

const std::string& Animator::currentState(int layer) const {
    // Static, so the reference returned for a bad layer stays valid.
    static const std::string kNone;
    return layer >= 0 && layer < kLayers ? states_[layer] : kNone;
}

}  // namespace platform::engine
