#pragma once

#include "platform/engine/Behaviour.h"

class GUIMediator;

// A helper behaviour that shares its mediator's lifecycle.
class SubLogicView : public platform::engine::Behaviour {
public:
    virtual void OnInit(GUIMediator& mediator) { _mediator = &mediator; }
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnDestroy() override {}

    GUIMediator* _mediator = nullptr;
};
