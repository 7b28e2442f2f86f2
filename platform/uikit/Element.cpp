/*
 * Implements what UI elements share: geometry, visibility, stage state, size relations, dragging,
 * clicks, the engine object and disposal. Stage changes travel down from a component to its
 * children, while clicks travel up through the parents. Size relations are kept on both sides: the
 * follower lists its targets, the target lists its dependents, and SetSize passes the change in
 * size along that second list. Links between elements are mostly weak, so Dispose() has to undo
 * both sides explicitly. The id counter and the current drag are shared by the whole process.
 */
#include "platform/uikit/Element.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/Group.h"
#include "platform/uikit/Root.h"

namespace platform::uikit {

namespace {

// Process-wide state: the last id number given out and the one drag in progress. The dragged
// element is held weakly, so a drag does not keep it alive. A process reset returns all three
// fields to their starting values.
struct IdState {
    unsigned long long last = 0;
    std::weak_ptr<Element> dragged;
    int touchId = -1;
    IdState() {
        engine::Process::OnReset([this] {
            last = 0;
            dragged.reset();
            touchId = -1;
        });
    }
};

// Allocated once and not deleted, because the reset callback captures its address and elements
// destroyed late during exit may still ask for it.
IdState& Ids() {
    static IdState* state = new IdState();
    return *state;
}

}  // namespace

// The counter is raised before use, so the first id is "n1", and numbering starts there again
// after a process reset.
Element::Element(ElementKind kind) : kind_(kind), id_("n" + std::to_string(++Ids().last)) {}

// Covers elements that go away without Dispose(), which otherwise destroys the object and clears
// the handle.
Element::~Element() {
    if (engine::GameObject* object = gameObject_.get()) {
        engine::Object::Destroy(object);
    }
}

void Element::SetName(std::string name) {
    name_ = std::move(name);
    // Without an engine object nothing more is needed: gameObject() takes the name when it creates
    // one.
    if (engine::GameObject* object = gameObject_.get()) {
        object->SetName(name_);
    }
}

void Element::SetPackageItem(std::string packageName, std::string itemName) {
    packageName_ = std::move(packageName);
    itemName_ = std::move(itemName);
}

std::string Element::Path() const {
    std::vector<const Element*> chain;
    // Collects from this element upwards and stops at the Root, which is left out. The names are
    // then joined in reverse, so a button "Ok" in a panel "Shop" gives "Shop.Ok"; an unnamed
    // element shows its id instead.
    for (const Element* e = this; e != nullptr && dynamic_cast<const Root*>(e) == nullptr;
         e = e->parent_) {
        chain.push_back(e);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) {
            path += '.';
        }
        path += (*it)->name_.empty() ? (*it)->id_ : (*it)->name_;
    }
    return path;
}

// [SECTION] Geometry and look

void Element::SetXY(float x, float y) {
    x_ = x;
    y_ = y;
}

void Element::SetSize(float width, float height) {
    // Negative sizes become 0 before the difference is taken, so dependents follow the size really
    // applied: going from 100 to -20 passes on -100.
    width = std::max(width, 0.0f);
    height = std::max(height, 0.0f);
    const float dw = width - width_;
    const float dh = height - height_;
    if (dw == 0.0f && dh == 0.0f) {
        return;
    }
    width_ = width;
    height_ = height;
    HandleSizeChanged();
    if (dependents_.empty()) {
        return;
    }
    // A dependent may drop its relation while following, so walk a copy.
    const std::vector<std::weak_ptr<Element>> dependents = dependents_;
    for (const auto& weak : dependents) {
        if (const std::shared_ptr<Element> dependent = weak.lock()) {
            dependent->FollowResize(*this, dw, dh);
        }
    }
}

void Element::SetScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}

void Element::SetAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

bool Element::IsVisibleSelf() const {
    if (!visible_) {
        return false;
    }
    // With gear pages {0, 2} the element is hidden while page 1 is selected. A gear with an empty
    // page list hides it on every page.
    if (gearController_ != nullptr &&
        std::find(gearPages_.begin(), gearPages_.end(), gearController_->selectedIndex()) ==
            gearPages_.end()) {
        return false;
    }
    // The group's own gear and its own group are asked in turn, so nested groups hide their
    // members too.
    if (const Group* g = group(); g != nullptr && !g->IsVisibleSelf()) {
        return false;
    }
    return true;
}

bool Element::IsVisibleInHierarchy() const {
    for (const Element* e = this; e != nullptr; e = e->parent_) {
        if (!e->IsVisibleSelf()) {
            return false;
        }
    }
    return true;
}

Group* Element::group() const {
    // The temporary lock ends on return, so the caller gets a pointer that does not keep the group
    // alive.
    return static_cast<Group*>(group_.lock().get());
}

void Element::SetGroup(Group* group) {
    if (group == nullptr) {
        group_.reset();
    } else {
        group_ = group->weak_from_this();
    }
}

// [SECTION] Hierarchy

void Element::RemoveFromParent() {
    if (parent_ != nullptr) {
        parent_->RemoveChild(this);
    }
}

void Element::SetStage(bool onStage) {
    if (onStage_ == onStage) {
        return;
    }
    // Set before anyone is told, so a nested call with the same value returns at once.
    onStage_ = onStage;
    if (engine::GameObject* object = gameObject_.get()) {
        object->SetActive(onStage);
    }
    // Children are told before this element's own hook and listeners, so a parent's handler finds
    // the children it still has already switched.
    if (auto* component = dynamic_cast<Component*>(this)) {
        // A listener told below may move children; walk by index and hold the one being told
        // (no copy of the list: showing and hiding cached screens must not allocate).
        for (std::size_t i = 0; i < component->children_.size(); ++i) {
            const std::shared_ptr<Element> child = component->children_[i];
            child->SetStage(onStage);
        }
    }
    EventContext context;
    context.sender = this;
    context.initiator = this;
    if (onStage) {
        HandleAddedToStage();
        onAddedToStage_.Call(context);
    } else {
        HandleRemovedFromStage();
        onRemovedFromStage_.Call(context);
    }
}

// [SECTION] Relations

void Element::AddRelation(Element& target, RelationType type) {
    if (&target == this || HasRelation(target, type)) {
        return;
    }
    relations_.push_back(Relation{target.weak_from_this(), type});
    // The target lists a dependent once, however many relation types join the two; otherwise one
    // resize would be followed several times. Both elements must be owned by a shared_ptr, or the
    // weak links stay empty.
    const bool known = std::any_of(target.dependents_.begin(), target.dependents_.end(),
                                   [this](const auto& weak) { return weak.lock().get() == this; });
    if (!known) {
        target.dependents_.push_back(weak_from_this());
    }
}

bool Element::HasRelation(const Element& target, RelationType type) const {
    return std::any_of(relations_.begin(), relations_.end(), [&](const Relation& r) {
        return r.type == type && r.target.lock().get() == &target;
    });
}

void Element::RemoveRelation(Element& target, RelationType type) {
    std::erase_if(relations_, [&](const Relation& r) {
        const auto locked = r.target.lock();
        return !locked || (r.type == type && locked.get() == &target);
    });
    // The back link goes only with the last relation to this target. Removing Width while Height
    // remains must keep it, or height changes would no longer arrive.
    const bool stillRelated = std::any_of(relations_.begin(), relations_.end(), [&](const auto& r) {
        return r.target.lock().get() == &target;
    });
    if (!stillRelated) {
        target.ForgetDependent(this);
    }
}

void Element::ClearRelations() {
    for (const Relation& r : relations_) {
        if (const auto target = r.target.lock()) {
            target->ForgetDependent(this);
        }
    }
    relations_.clear();
}

void Element::ForgetDependent(const Element* dependent) {
    std::erase_if(dependents_, [dependent](const auto& weak) {
        const auto locked = weak.lock();
        return !locked || locked.get() == dependent;
    });
}

void Element::FollowResize(const Element& target, float dw, float dh) {
    bool width = false;
    bool height = false;
    // Merges all relations to this target into two flags, so Width together with Size still adds
    // the width change once. If the target grows from 1280 to 1400, a follower 200 wide becomes
    // 320: the difference is added, not scaled. SetSize then passes the change on to this
    // element's own dependents.
    for (const Relation& r : relations_) {
        if (r.target.lock().get() != &target) {
            continue;
        }
        width = width || r.type != RelationType::Height;
        height = height || r.type != RelationType::Width;
    }
    if (width || height) {
        SetSize(width_ + (width ? dw : 0.0f), height_ + (height ? dh : 0.0f));
    }
}

void Element::MakeFullScreen() {
    Root& root = Root::inst();
    // The size is matched first because the relation only adds later differences; it does not make
    // the sizes equal by itself.
    SetSize(root.width(), root.height());
    AddRelation(root, RelationType::Size);
}

// [SECTION] Coordinates

engine::Vector2 Element::LocalToGlobal(engine::Vector2 point) const {
    // Works outwards one parent at a time. Local x 10 in an element at x 100 with scale 2 gives
    // 120, and a parent at x 50 with scale 1 turns that into 170.
    for (const Element* e = this; e != nullptr; e = e->parent_) {
        point = {e->x_ + point.x * e->scaleX_, e->y_ + point.y * e->scaleY_};
    }
    return point;
}

engine::Vector2 Element::GlobalToLocal(engine::Vector2 point) const {
    std::vector<const Element*> chain;
    for (const Element* e = this; e != nullptr; e = e->parent_) {
        chain.push_back(e);
    }
    // Undoes LocalToGlobal from the outermost parent inwards: 170 becomes 120, then 10. A scale of
    // 0 is treated as 1 to avoid dividing by zero.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Element* e = *it;
        point = {(point.x - e->x_) / (e->scaleX_ != 0.0f ? e->scaleX_ : 1.0f),
                 (point.y - e->y_) / (e->scaleY_ != 0.0f ? e->scaleY_ : 1.0f)};
    }
    return point;
}

// [SECTION] Dragging

void Element::StartDrag(int touchId) {
    if (disposed_) {
        return;
    }
    // Only one element is dragged at a time. The earlier drag ends first, so its end listeners run
    // before the new one is recorded.
    if (Element* current = draggingElement(); current != nullptr && current != this) {
        current->StopDrag();
    }
    Ids().dragged = weak_from_this();
    Ids().touchId = touchId;
}

void Element::StopDrag() {
    if (!dragging()) {
        return;
    }
    // Cleared before the event, so a listener sees dragging() as false and can start another drag
    // without it being wiped afterwards.
    Ids().dragged.reset();
    Ids().touchId = -1;
    EventContext context;
    context.sender = this;
    context.initiator = this;
    onDragEnd_.Call(context);
}

bool Element::dragging() const {
    return draggingElement() == this;
}

Element* Element::draggingElement() {
    return Ids().dragged.lock().get();
}

int Element::dragTouchId() {
    return Ids().touchId;
}

// [SECTION] Display gear

void Element::SetDisplayGear(Controller* controller, std::vector<int> pages) {
    // The controller is not owned and must outlive the gear; passing null removes the gear
    // together with its pages.
    gearController_ = controller;
    gearPages_ = controller != nullptr ? std::move(pages) : std::vector<int>{};
}

// [SECTION] Engine object

engine::GameObject* Element::gameObject() {
    if (engine::GameObject* object = gameObject_.get()) {
        return object;
    }
    // Created on first request, so elements nobody asks about cost no engine object. It survives
    // scene loads and starts active only if the element is on stage, after which SetStage() keeps
    // it in step.
    engine::GameObject* object =
        engine::GameObject::Create(name_.empty() ? std::string(KindName(kind_)) : name_);
    engine::Object::DontDestroyOnLoad(object);
    object->SetActive(onStage_);
    gameObject_ = object;
    return object;
}

bool Element::hasGameObject() const {
    return gameObject_.get() != nullptr;
}

// [SECTION] Events

void Element::FireClick(bool byTouch) {
    if (disposed_) {
        return;
    }
    // Listeners may dispose or move elements on the way up; keep the path alive.
    std::vector<std::shared_ptr<Element>> path;
    // The route is fixed before the first handler runs, so moving an element during the click does
    // not change who is told.
    for (Element* e = this; e != nullptr; e = e->parent_) {
        path.push_back(e->shared_from_this());
    }
    EventContext context;
    context.initiator = this;
    context.byTouch = byTouch;
    Element* child = nullptr;
    for (const auto& element : path) {
        // An ancestor disposed by an earlier handler ends the climb, and those above it are not
        // told.
        if (element->disposed_) {
            break;
        }
        context.sender = element.get();
        // The element's own handler runs before its listeners and can stop the click for them. It
        // also gets the element told just before, or null where the click began.
        element->HandleClick(context, child);
        if (context.propagationStopped) {
            break;
        }
        element->onClick_.Call(context);
        if (context.propagationStopped) {
            break;
        }
        child = element.get();
    }
}

void Element::HandleClick(EventContext&, Element*) {}

// [SECTION] Disposal

void Element::Dispose() {
    if (disposed_) {
        return;
    }
    // Set first, so a second Dispose() reached from a handler during the removal below returns at
    // once.
    disposed_ = true;
    // Keep this alive until the end even when the parent held the last reference.
    const std::shared_ptr<Element> self = weak_from_this().lock();
    // Removal comes before the listeners are cleared, so they are still attached while the element
    // leaves its parent.
    RemoveFromParent();
    ClearRelations();
    // The other half of the relations: elements that follow this one drop their entries for it.
    for (const auto& weak : dependents_) {
        if (const auto dependent = weak.lock()) {
            std::erase_if(dependent->relations_,
                          [this](const Relation& r) { return r.target.lock().get() == this; });
        }
    }
    dependents_.clear();
    onClick_.Clear();
    onAddedToStage_.Clear();
    onRemovedFromStage_.Clear();
    onDragEnd_.Clear();
    onDrop_.Clear();
    if (dragging()) {
        Ids().dragged.reset();
    }
    gearController_ = nullptr;
    if (engine::GameObject* object = gameObject_.get()) {
        engine::Object::Destroy(object);
    }
    // An empty handle keeps the destructor from destroying the same object again.
    gameObject_.reset();
}

}  // namespace platform::uikit
