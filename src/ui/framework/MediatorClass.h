#pragma once

#include <string>

namespace platform::engine {
class GameObject;
}

class FGUIMediator;

// The mediator type a screen key creates: a name for logs and a creator that attaches a new
// mediator of that type to the screen's engine object.
struct MediatorClass {
    using Creator = FGUIMediator* (*)(platform::engine::GameObject& host);

    std::string name;
    Creator create = nullptr;

    template <typename T>
    static MediatorClass Of(std::string name);
};

#include "platform/engine/GameObject.h"

template <typename T>
MediatorClass MediatorClass::Of(std::string name) {
    return MediatorClass{std::move(name), [](platform::engine::GameObject& host) -> FGUIMediator* {
                             return host.AddComponent<T>();
                         }};
}
