#pragma once

// The UI toolkit: a retained tree of elements under one Root, built in code or from packages.
//
//   Element        name, id, x/y, size, scale, rotation, alpha, visible, touchable, data, the
//                  click listener (onClick().Set/Add/Remove/Clear), size relations, display
//                  gears and groups, coordinates, dragging, an engine object (gameObject())
//                  that is active while the element is on stage.
//   Component      children by index/name/id/path, AddChild/AddChildAt/RemoveChild(ren),
//                  controllers, transitions, the construction hook OnConstruct() and the
//                  binding helpers BindChild<T>/BindController/BindTransition.
//   Button         title, icon, selected, mode (common/check/radio), onChanged.
//   Text, TextInput (maxLength, onChanged, onFocusIn/onFocusOut), Image (colour, texture),
//   ImageLoader    url (asset address in address mode, or "ui://" package item), load-failed
//                  state, overridable external load, pluggable default loader.
//   List           item pool, AddItemFromPool, RemoveChildrenToPool, itemRenderer + numItems,
//                  virtual mode, ScrollToView, onClickItem.
//   Graph (shape, hosted engine object), ProgressBar (value/max), Slider (value, onChanged),
//   MovieClip (play a frame range once or looping), Group.
//   Controller     pages, selectedIndex/selectedPage, onChanged.
//   Transition     duration, Play/PlayReverse with completion, Stop without completion.
//   Root           the stage (1280 x 720 design size unless set); layers are its children;
//                  HitTest finds what a touch at a point reaches.
//   Package        registered from descriptor + atlases; CreateObject(package, item).
//   ObjectFactory  "ui://" URL -> creator, so binding classes replace plain components.
//   StringSource   installed translation document; UIConfig: button sound, UI sound switch,
//                  enhanced text outline. UIDriver: clicks, taps, selections, slider drags,
//                  typing and leaving inputs, dragging, as a player makes them.
//   Ticker         advances transitions and movie clips by unscaled frame time, once a frame.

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

class Package;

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
    // component is moved to the top. Returns the child; null for a null child. Adding the
    // component to itself or to one of its descendants is a UIError.
    Element* AddChild(std::shared_ptr<Element> child);
    Element* AddChild(Element& child);
    // 0 <= index <= numChildren(), otherwise std::out_of_range.
    Element* AddChildAt(std::shared_ptr<Element> child, int index);
    Element* AddChildAt(Element& child, int index);
    // Returns the removed child (kept alive for the caller) or null when it is not a child.
    std::shared_ptr<Element> RemoveChild(Element* child, bool dispose = false);
    // std::out_of_range for a bad index.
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
    // -1 when not a child.
    int GetChildIndex(const Element* child) const;
    // Moves a child to `index` (clamped to the valid range).
    void SetChildIndex(Element* child, int index);
    std::span<const std::shared_ptr<Element>> children() const { return children_; }
    std::shared_ptr<Element> SharedChildAt(int index) const;

    template <typename T>
    T* GetChildAs(std::string_view name) const {
        return dynamic_cast<T*>(GetChild(name));
    }

    // [SECTION] Controllers and transitions
    int numControllers() const { return static_cast<int>(controllers_.size()); }
    // Null when absent.
    Controller* GetController(std::string_view name) const;
    Controller* GetControllerAt(int index) const;
    // Page 0 is selected when there are pages.
    Controller* AddController(std::string name, std::vector<std::string> pages);
    int numTransitions() const { return static_cast<int>(transitions_.size()); }
    Transition* GetTransition(std::string_view name) const;
    Transition* GetTransitionAt(int index) const;
    Transition* AddTransition(std::string name, float duration);

    // [SECTION] Binding helpers for the construction hook
    // Child `index` as T; null when there is no such child; UIError naming this component, the
    // field, the part and both kinds when it is of another kind or class.
    template <typename T>
    T* BindChild(int index, std::string_view field) const {
        if (index < 0 || index >= numChildren()) {
            return nullptr;
        }
        Element* child = children_[static_cast<std::size_t>(index)].get();
        if (auto* typed = dynamic_cast<T*>(child)) {
            return typed;
        }
        ThrowWrongPart(index, field, *child, typeid(T));
    }
    // Null when there is no such controller or transition.
    Controller* BindController(int index) const { return GetControllerAt(index); }
    Transition* BindTransition(int index) const { return GetTransitionAt(index); }

    void Dispose() override;

protected:
    explicit Component(ElementKind kind);
    // The construction hook: runs once after a package item has built every part of this
    // component (children, controllers, transitions). The base does nothing.
    virtual void OnConstruct() {}
    // Runs after the parts exist and before OnConstruct: the kind's own set-up (a button finds
    // its title, a progress bar its bar).
    virtual void ConstructExtension() {}
    // A child was added or removed (lists lay their items out again).
    virtual void HandleChildrenChanged() {}
    // Transitions marked autoPlay run, endlessly, while the component is on stage. Kinds that
    // override these call the base.
    void HandleAddedToStage() override;
    void HandleRemovedFromStage() override;

private:
    friend class Element;
    friend class Package;

    [[noreturn]] void ThrowWrongPart(int index, std::string_view field, const Element& child,
                                     const std::type_info& expected) const;
    void Insert(std::shared_ptr<Element> child, std::size_t index);
    std::shared_ptr<Element> Detach(std::size_t index, bool dispose);
    void RunConstruction();

    std::vector<std::shared_ptr<Element>> children_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::vector<std::unique_ptr<Transition>> transitions_;
};

}  // namespace platform::uikit
