#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vector3.h"

class PromptView;

// Moves a prompt 300 units up at a fixed step per frame; the motion is counted in frames.
class PromptAnimation : public platform::engine::Behaviour {
public:
    void StartAnimation(float time);
    void Update() override;

    PromptView* owner = nullptr;
    platform::engine::Vector3 startPos;
    platform::engine::Vector3 endPos;
    platform::engine::Vector3 speed;
    bool playing = false;
};
