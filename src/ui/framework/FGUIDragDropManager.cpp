/*
 * Drags a view standing for some data and hands the data to whatever accepts it under the finger.
 * The type held in the std::any picks a creator from ViewClassMap, so a type has to be registered
 * before StartDrag is called with it. The new view is put on the root and dragged by the toolkit,
 * whose end-of-drag event brings control back to OnDragEnd for the drop. Cancel takes the view
 * away without a drop.
 */
#include "ui/framework/FGUIDragDropManager.h"

#include <optional>
#include <stdexcept>

#include "platform/engine/Input.h"
#include "platform/engine/Process.h"
#include "platform/uikit/Root.h"

using platform::uikit::Element;
using platform::uikit::Root;

namespace {

// The reset hook destroys the manager along with its registrations, so references from inst() end
// there and types must be registered again on the next one.
std::unique_ptr<FGUIDragDropManager>& Slot() {
    static std::unique_ptr<FGUIDragDropManager> slot;
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { Slot().reset(); });
        return true;
    }();
    (void)registered;
    return slot;
}

// The touch with that id, if the device still reports it.
std::optional<platform::engine::Vector2> FindTouch(int touchPointID) {
    using platform::engine::Input;
    for (int i = 0; i < Input::touchCount(); ++i) {
        if (Input::GetTouch(i).fingerId == touchPointID) {
            return Input::GetTouch(i).position;
        }
    }
    return std::nullopt;
}

// Where the touch is, in root coordinates; the first touch stands in for an unknown id.
platform::engine::Vector2 TouchPoint(int touchPointID) {
    using platform::engine::Input;
    if (const auto touch = FindTouch(touchPointID)) {
        return *touch;
    }
    return Input::touchCount() > 0 ? Input::GetTouch(0).position : platform::engine::Vector2{};
}

}  // namespace

FGUIDragDropManager& FGUIDragDropManager::inst() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<FGUIDragDropManager>();
    }
    return *slot;
}

void FGUIDragDropManager::RegisterClass(std::type_index type, ViewCreator creator) {
    ViewClassMap[type] = std::move(creator);
}

bool FGUIDragDropManager::dragging() const {
    return _agent && _agent->parent() == &Root::inst();
}

// Throws for an unregistered type or a view that is not an IFGUIDragDropView. Both checks come
// before any member changes, so a call failing there leaves the current agent and data alone.
void FGUIDragDropManager::StartDrag(Element& source, std::any sourceData, int touchPointID) {
    const auto found = ViewClassMap.find(std::type_index(sourceData.type()));
    if (found == ViewClassMap.end()) {
        throw std::runtime_error(std::string("未注册的类型：") + sourceData.type().name());
    }
    std::shared_ptr<Element> view = found->second();
    auto* dropView = dynamic_cast<IFGUIDragDropView*>(view.get());
    if (dropView == nullptr) {
        throw std::runtime_error(std::string("drag view for ") + sourceData.type().name() +
                                 " is not a drag view");
    }
    dropView->UpdateData(sourceData);
    _agent = std::move(view);
    _agent->onDragEnd().Add(
        platform::uikit::EventListener::Callback0::Bind<&FGUIDragDropManager::OnDragEnd>(this));
    if (dragging()) {
        return;
    }
    _source = &source;
    _sourceData = std::move(sourceData);
    _touchPointID = touchPointID;
    Root& root = Root::inst();
    root.AddChild(_agent);
    const platform::engine::Vector2 point = root.GlobalToLocal(TouchPoint(touchPointID));
    _agent->SetXY(point.x, point.y);
    _agent->StartDrag(touchPointID);
}

void FGUIDragDropManager::OnDragEnd() {
    if (!_agent) {
        return;
    }
    // The drop lands under the finger: the released touch while the device still reports it,
    // otherwise the agent's corner, which the drag keeps under the finger.
    Root& root = Root::inst();
    const auto touch = FindTouch(_touchPointID);
    const platform::engine::Vector2 at =
        touch ? root.GlobalToLocal(*touch) : root.GlobalToLocal(_agent->LocalToGlobal({0, 0}));
    _agent->onDragEnd().Remove(
        platform::uikit::EventListener::Callback0::Bind<&FGUIDragDropManager::OnDragEnd>(this));
    // The agent sits under the finger, so it leaves the root before the hit test, which could
    // otherwise find it instead of the target below.
    _agent->RemoveFromParent();
    // The payload moves to a local and the members are cleared before the drop, so a handler may
    // start another drag without having its data wiped afterwards.
    std::any data = std::move(_sourceData);
    Element* source = _source;
    _sourceData.reset();
    _source = nullptr;

    // Climbs from the hit element to the nearest ancestor listening for drops; only that one is
    // called, and with no listener on the way the data is discarded.
    for (Element* target = root.HitTest(at.x, at.y); target != nullptr; target = target->parent()) {
        if (target->onDrop().HasListeners()) {
            platform::uikit::EventContext context;
            context.sender = target;
            context.initiator = source;
            context.data = &data;
            target->onDrop().Call(context);
            break;
        }
    }
}

void FGUIDragDropManager::Cancel() {
    if (!_agent) {
        return;
    }
    // Unhooked before StopDrag, so an end-of-drag event raised by it cannot reach OnDragEnd and
    // turn the cancel into a drop.
    _agent->onDragEnd().Remove(
        platform::uikit::EventListener::Callback0::Bind<&FGUIDragDropManager::OnDragEnd>(this));
    if (_agent->dragging()) {
        _agent->StopDrag();
    }
    _agent->RemoveFromParent();
    _sourceData.reset();
    _source = nullptr;
}
