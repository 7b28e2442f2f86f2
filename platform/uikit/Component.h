#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/uikit/Controller.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Transition.h"
#include "platform/uikit/UIError.h"

namespace platform::uikit {

// A container: children in drawing order (the last one on top), controllers that switch pages,
// and transitions. Components built from a package item call OnConstruct() once their parts
// exist; binding classes override it to bind their fields by position.
class Component : public Element {
public:
    Component();
    ~Component() override;

    // [SECTION] Children
    int numChildren() const { return static_cast<int>(children_.size()); }
    // Adds at the end (on top). A child of another component is moved here; a child of this
    // component is moved to the top. Returns the child.
    Element* AddChild(std::shared_ptr<Element> child);
    Element* AddChild(Element& child);
    // 0 <= index <= numChildren(), otherwise std::out_of_range.
    Element* AddChildAt(std::shared_ptr<Element> child, int index);
    // Returns the removed child (kept alive for the caller) or null when it is not a child.
    std::shared_ptr<Element> RemoveChild(Element* child, bool dispose = false);
    std::shared_ptr<Element> RemoveChildAt(int index, bool dispose = false);
    // Removes children [begin, end); end = -1 means to the last one.
    void RemoveChildren(int begin = 0, int end = -1, bool dispose = false);

    // std::out_of_range for a bad index.
    Element* GetChildAt(int index) const;
    // The first child with that name, or null.
    Element* GetChild(std::string_view name) const;
    Element* GetChildById(std::string_view id) const;
    // Names separated by '.' through nested components ("Halltop.Btn_Headportrait"); null when
    // a step is missing or not a component.
    Element* GetChildByPath(std::string_view path) const;
    int GetChildIndex(const Element* child) const;
    void SetChildIndex(Element* child, int index);
    std::span<const std::shared_ptr<Element>> children() const { return children_; }

    template <typename T>
    T* GetChildAs(std::string_view name) const {
        return dynamic_cast<T*>(GetChild(name));
    }

    // [SECTION] Controllers and transitions
    int numControllers() const { return static_cast<int>(controllers_.size()); }
    Controller* GetController(std::string_view name) const;
    Controller* GetControllerAt(int index) const;
    Controller* AddController(std::string name, std::vector<std::string> pages);
    int numTransitions() const { return static_cast<int>(transitions_.size()); }
    Transition* GetTransition(std::string_view name) const;
    Transition* GetTransitionAt(int index) const;
    Transition* AddTransition(std::unique_ptr<Transition> transition);

    // [SECTION] Binding helpers for the construction hook
    // Child `index` as T; null when there is no such child; UIError when it is of another kind.
    template <typename T>
    T* BindChild(int index, std::string_view field) const {
        if (index < 0 || index >= numChildren()) {
            return nullptr;
        }
        Element* child = children_[static_cast<std::size_t>(index)].get();
        if (auto* typed = dynamic_cast<T*>(child)) {
            return typed;
        }
        ThrowWrongPart(index, field, *child, typeid(T).name());
    }
    Controller* BindController(int index) const {
        return index >= 0 && index < numControllers() ? GetControllerAt(index) : nullptr;
    }
    Transition* BindTransition(int index) const {
        return index >= 0 && index < numTransitions() ? GetTransitionAt(index) : nullptr;
    }

    void Dispose() override;

    // The construction hook: runs once after a package item has built every part of this
    // component (children, controllers, transitions). The base does nothing.
    virtual void OnConstruct() {}

protected:
    explicit Component(ElementKind kind);
    // Runs after the parts exist and before OnConstruct: the kind's own set-up (a button finds
    // its title, a progress bar its bar).
    virtual void ConstructExtension() {}
    void HandleAddedToStage() override;
    void HandleRemovedFromStage() override;

private:
    friend class Controller;
    friend class Package;

    [[noreturn]] void ThrowWrongPart(int index, std::string_view field, const Element& child,
                                     const char* expected) const;
    void ControllerChanged(Controller& controller);
    void Detach(std::size_t index, bool dispose, std::shared_ptr<Element>* out);

    std::vector<std::shared_ptr<Element>> children_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::vector<std::unique_ptr<Transition>> transitions_;
};

}  // namespace platform::uikit
