#pragma once

#include <map>
#include <vector>

#include "ui/framework/UIType.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/ObjectRef.h"

namespace platform::engine {
class GameObject;
class Transform;
}  // namespace platform::engine

class UIBaseWindow;

// The older window stack: windows are built from their resources once per type, framed in a
// panel, and moved between a front and a back root as the stack changes.
class UIWindowController : public platform::engine::Behaviour {
public:
    static UIWindowController* instance;

    void Awake() override;
    void OnDestroy() override;

    // Pops back to a type already on the stack, otherwise pushes it on the front root.
    UIBaseWindow* OpenWindow(UIType type);
    // Pops the top window and brings the previous one back to the front.
    void CloseTopWindow();
    UIType TopWindow() const;

    std::vector<UIType> stack;
    platform::engine::Transform* rootBack = nullptr;
    platform::engine::Transform* rootFront = nullptr;
    platform::engine::Transform* rootHelp = nullptr;

private:
    UIBaseWindow* WindowOf(UIType type);
    void MoveToFront(UIType type);
    void MoveToBack(UIType type);

    std::map<UIType, platform::engine::ObjectRef<UIBaseWindow>> windows_;
};
