/*
 * Holds the child tree of a UI component together with the controllers and transitions it owns.
 * Adding and reordering end in one insertion routine and removals in one detaching routine; these
 * two keep the child list, parent pointers and stage state consistent. A child may be shared with
 * outside holders, so leaving a parent also cuts its ties to that parent's controllers. Disposal
 * stops transitions and controllers first and then detaches and disposes the children.
 */
#include "platform/uikit/Component.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <cxxabi.h>

#include "platform/uikit/Button.h"

namespace platform::uikit {

namespace {

// The demangler allocates its result with malloc, hence the free, which accepts null. If
// demangling fails, the raw name is used.
std::string Demangle(const char* name) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && demangled != nullptr ? demangled : name;
    std::free(demangled);
    return result;
}

std::string Describe(const Element& element) {
    std::string text = std::string(KindName(element.kind())) + " \"" + element.name() + "\"";
    const std::string cls = Demangle(typeid(element).name());
    // Searching backwards from position 0 is a prefix test: the class is added only for types
    // outside the toolkit's namespace.
    if (cls.rfind("platform::uikit::", 0) != 0) {
        text += " (" + cls + ")";
    }
    return text;
}

}  // namespace

Component::Component() : Component(ElementKind::Component) {}

Component::Component(ElementKind kind) : Element(kind) {}

Component::~Component() {
    // Children held elsewhere outlive this: they must not point at its controllers.
    for (const auto& child : children_) {
        child->parent_ = nullptr;
        child->gearController_ = nullptr;
        if (auto* button = dynamic_cast<Button*>(child.get());
            button != nullptr && button->relatedController() != nullptr &&
            button->relatedController()->owner() == this) {
            // Must happen in the destructor's body, where the controllers still exist, because
            // detaching removes a listener from one of them.
            button->SetRelatedController(nullptr, -1);
        }
    }
}

// [SECTION] Children

Element* Component::AddChild(std::shared_ptr<Element> child) {
    if (!child) {
        return nullptr;
    }
    // Adding a child that is already here moves it to the end. With three children its new index
    // is 2, while a new child gets 3.
    const std::size_t index = child->parent_ == this ? children_.size() - 1 : children_.size();
    Insert(std::move(child), index);
    return children_[index].get();
}

Element* Component::AddChild(Element& child) {
    return AddChild(child.shared_from_this());
}

Element* Component::AddChildAt(std::shared_ptr<Element> child, int index) {
    if (!child) {
        return nullptr;
    }
    // An existing child leaves its place before it is put back, so it has one slot fewer: with
    // three children it may go to 0..2, a new one to 0..3.
    const int limit = numChildren() - (child->parent_ == this ? 1 : 0);
    if (index < 0 || index > limit) {
        throw std::out_of_range("AddChildAt: index " + std::to_string(index) + " is outside 0.." +
                                std::to_string(limit) + " of \"" + name() + "\"");
    }
    Element* raw = child.get();
    Insert(std::move(child), static_cast<std::size_t>(index));
    return raw;
}

Element* Component::AddChildAt(Element& child, int index) {
    return AddChildAt(child.shared_from_this(), index);
}

void Component::Insert(std::shared_ptr<Element> child, std::size_t index) {
    // Walks from this component up to the root. Adding an ancestor would close a loop in which
    // elements own each other and tree walks never end.
    for (const Element* e = this; e != nullptr; e = e->parent_) {
        if (e == child.get()) {
            throw UIError("Cannot add \"" + child->name() + "\" to itself or its descendant \"" +
                          name() + "\"");
        }
    }
    if (child->disposed_) {
        throw UIError("Cannot add the disposed element \"" + child->name() + "\"");
    }
    // Reordering keeps the parent, the gears and the stage state. The index is the position after
    // the move: in A, B, C, moving A to 2 gives B, C, A.
    if (child->parent_ == this) {
        const auto from = static_cast<std::size_t>(GetChildIndex(child.get()));
        if (from == index) {
            return;
        }
        std::shared_ptr<Element> moved = std::move(children_[from]);
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(from));
        children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(moved));
        HandleChildrenChanged();
        return;
    }
    if (child->parent_ != nullptr) {
        // Leaving the former parent first keeps the element from being listed under two parents.
        child->parent_->RemoveChild(child.get());
    }
    Element* raw = child.get();
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    // The parent link is in place before the change hook and the stage call, so both see a
    // complete tree.
    raw->parent_ = this;
    HandleChildrenChanged();
    if (onStage()) {
        raw->SetStage(true);
    }
}

// Expects a valid index. The local reference keeps the child alive after it leaves the list, even
// if nobody else holds it. Links to this component are cut before the hooks run, and disposal
// comes last.
std::shared_ptr<Element> Component::Detach(std::size_t index, bool dispose) {
    std::shared_ptr<Element> child = children_[index];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    child->gearController_ = nullptr;
    // Gears follow controllers of the parent being left, so their pages mean nothing elsewhere.
    child->gearPages_.clear();
    if (auto* button = dynamic_cast<Button*>(child.get());
        button != nullptr && button->relatedController() != nullptr &&
        button->relatedController()->owner() == this) {
        button->SetRelatedController(nullptr, -1);
    }
    HandleChildrenChanged();
    child->SetStage(false);
    if (dispose) {
        child->Dispose();
    }
    return child;
}

std::shared_ptr<Element> Component::RemoveChild(Element* child, bool dispose) {
    // A null pointer or an element of another parent gives null, whereas a bad index in
    // RemoveChildAt throws.
    const int index = GetChildIndex(child);
    if (index < 0) {
        return nullptr;
    }
    return Detach(static_cast<std::size_t>(index), dispose);
}

std::shared_ptr<Element> Component::RemoveChildAt(int index, bool dispose) {
    if (index < 0 || index >= numChildren()) {
        throw std::out_of_range("RemoveChildAt: index " + std::to_string(index) +
                                " is outside the children of \"" + name() + "\"");
    }
    return Detach(static_cast<std::size_t>(index), dispose);
}

void Component::RemoveChildren(int begin, int end, bool dispose) {
    // The range excludes its end, and a negative or too large end means all the rest: with four
    // children, 1 and -1 remove indices 3, 2 and 1.
    if (end < 0 || end > numChildren()) {
        end = numChildren();
    }
    begin = std::max(begin, 0);
    for (int i = end - 1; i >= begin; --i) {
        // Going backwards keeps the lower indices valid; the check covers hooks that removed
        // further children meanwhile.
        if (i < numChildren()) {
            Detach(static_cast<std::size_t>(i), dispose);
        }
    }
}

Element* Component::GetChildAt(int index) const {
    if (index < 0 || index >= numChildren()) {
        throw std::out_of_range("GetChildAt: index " + std::to_string(index) + " is outside the " +
                                std::to_string(numChildren()) + " children of \"" + name() + "\"");
    }
    return children_[static_cast<std::size_t>(index)].get();
}

std::shared_ptr<Element> Component::SharedChildAt(int index) const {
    // Called only for its range check, which throws.
    GetChildAt(index);
    return children_[static_cast<std::size_t>(index)];
}

// With duplicate names, the first child in list order is found.
Element* Component::GetChild(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name() == name) {
            return child.get();
        }
    }
    return nullptr;
}

Element* Component::GetChildById(std::string_view id) const {
    for (const auto& child : children_) {
        if (child->id() == id) {
            return child.get();
        }
    }
    return nullptr;
}

// For "panel.ok" this finds "panel" among the children, then "ok" inside it. A missing name, or a
// middle step that is not a component, gives null.
Element* Component::GetChildByPath(std::string_view path) const {
    const Component* current = this;
    while (true) {
        const std::size_t dot = path.find('.');
        Element* child = current->GetChild(path.substr(0, dot));
        if (child == nullptr || dot == std::string_view::npos) {
            return child;
        }
        current = dynamic_cast<Component*>(child);
        if (current == nullptr) {
            return nullptr;
        }
        path.remove_prefix(dot + 1);
    }
}

int Component::GetChildIndex(const Element* child) const {
    if (child == nullptr || child->parent_ != this) {
        return -1;
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Component::SetChildIndex(Element* child, int index) {
    if (GetChildIndex(child) < 0) {
        return;
    }
    // Out-of-range positions are clamped here, unlike in AddChildAt. The element was just found,
    // so there is at least one child and the bounds are valid.
    index = std::clamp(index, 0, numChildren() - 1);
    Insert(child->shared_from_this(), static_cast<std::size_t>(index));
}

// [SECTION] Controllers and transitions

Controller* Component::GetController(std::string_view name) const {
    for (const auto& controller : controllers_) {
        if (controller->name() == name) {
            return controller.get();
        }
    }
    return nullptr;
}

Controller* Component::GetControllerAt(int index) const {
    return index >= 0 && index < numControllers()
               ? controllers_[static_cast<std::size_t>(index)].get()
               : nullptr;
}

Controller* Component::AddController(std::string name, std::vector<std::string> pages) {
    // Controllers are held by pointer, so addresses given out earlier stay valid when the vector
    // grows.
    controllers_.push_back(std::make_unique<Controller>(this, std::move(name), std::move(pages)));
    return controllers_.back().get();
}

Transition* Component::GetTransition(std::string_view name) const {
    for (const auto& transition : transitions_) {
        if (transition->name() == name) {
            return transition.get();
        }
    }
    return nullptr;
}

Transition* Component::GetTransitionAt(int index) const {
    return index >= 0 && index < numTransitions()
               ? transitions_[static_cast<std::size_t>(index)].get()
               : nullptr;
}

Transition* Component::AddTransition(std::string name, float duration) {
    transitions_.push_back(std::make_unique<Transition>(this, std::move(name), duration));
    return transitions_.back().get();
}

// [SECTION] Construction

void Component::RunConstruction() {
    // Built-in parts are set up first, so OnConstruct can rely on them.
    ConstructExtension();
    OnConstruct();
}

void Component::ThrowWrongPart(int index, std::string_view field, const Element& child,
                               const std::type_info& expected) const {
    // Names the actual derived class, not Component, so the message points to the class whose
    // field has the wrong type.
    const std::string owner = Demangle(typeid(*this).name());
    throw UIError(owner + " (item \"" + itemName() + "\" of package \"" + packageName() +
                  "\"): part " + std::to_string(index) + " for " + std::string(field) + " is a " +
                  Describe(child) + ", not a " + Demangle(expected.name()));
}

void Component::HandleAddedToStage() {
    for (const auto& transition : transitions_) {
        if (transition->autoPlay()) {
            transition->Play({}, -1);
        }
    }
}

void Component::HandleRemovedFromStage() {
    for (const auto& transition : transitions_) {
        // Transitions started by hand are left running when the component leaves the stage.
        if (transition->autoPlay()) {
            transition->Stop();
        }
    }
}

void Component::Dispose() {
    if (isDisposed()) {
        return;
    }
    // Keeps this object alive should a step below drop the last outside reference. Locking the
    // weak pointer gives null instead of throwing when no shared pointer owns it.
    const std::shared_ptr<Element> self = weak_from_this().lock();
    for (const auto& transition : transitions_) {
        transition->Stop();
    }
    for (const auto& controller : controllers_) {
        // Controllers are disposed but not destroyed here, as detaching a related button below
        // still reaches its controller.
        controller->Dispose();
    }
    Element::Dispose();
    // Takes the last child each time and tests the list afresh, so changes made by hooks do no
    // harm to the loop.
    while (!children_.empty()) {
        Detach(children_.size() - 1, true);
    }
}

}  // namespace platform::uikit
