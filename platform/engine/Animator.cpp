#include "platform/engine/Animator.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/InlineText.h"
#include "platform/engine/Trace.h"

namespace platform::engine {

void Animator::Play(std::string_view stateName, int layer) {
    if (layer < 0 || layer >= kLayers) {
        return;
    }
    // Assigned in place and traced from a text on the stack: a state played on every hit
    // allocates nothing.
    states_[layer].assign(stateName);
    ++playCount_;
    InlineText<160> detail;
    detail << gameObject().name() << ':' << stateName;
    Trace::Record("animator", detail.view());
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
