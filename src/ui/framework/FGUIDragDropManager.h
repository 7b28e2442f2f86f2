#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

#include "ui/framework/IFGUIDragDropView.h"

#include "platform/uikit/Element.h"

// Drags a view that stands for some data and drops the data on the element under the touch.
class FGUIDragDropManager {
public:
    using ViewCreator = std::function<std::shared_ptr<platform::uikit::Element>()>;

    static FGUIDragDropManager& inst();

    // Data of type `type` is dragged as a new view made by `creator` (an element that is an
    // IFGUIDragDropView).
    void RegisterClass(std::type_index type, ViewCreator creator);
    template <typename Data, typename View>
    void RegisterClass() {
        RegisterClass(std::type_index(typeid(Data)), [] { return std::make_shared<View>(); });
    }

    void StartDrag(platform::uikit::Element& source, std::any sourceData, int touchPointID);
    void Cancel();

    platform::uikit::Element* dragAgent() const { return _agent.get(); }
    // The agent is on the root.
    bool dragging() const;

    std::map<std::type_index, ViewCreator> ViewClassMap;
    std::map<std::type_index, std::shared_ptr<platform::uikit::Element>> ViewInstanceMap;

private:
    void OnDragEnd();

    std::shared_ptr<platform::uikit::Element> _agent;
    std::any _sourceData;
    platform::uikit::Element* _source = nullptr;
    int _touchPointID = -1;
};
