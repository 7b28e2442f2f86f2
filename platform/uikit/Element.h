#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ObjectRef.h"
#include "platform/engine/Vector2.h"
#include "platform/uikit/ElementKind.h"
#include "platform/uikit/EventListener.h"

namespace platform::engine {
class GameObject;
}

namespace platform::uikit {

class Component;
class Controller;
class Group;
class Root;

// How an element follows the size of another: by the same change in width, height or both.
enum class RelationType { Width, Height, Size };

// The base of every UI element: name, id, position, size, scale, rotation, alpha, visibility,
// touchability, a data slot and the click listeners. Elements are always held by shared_ptr
// (create them with std::make_shared or through Package); a component owns its children, and an
// element taken out of its parent stays alive as long as somebody holds it.
class Element : public std::enable_shared_from_this<Element> {
public:
    explicit Element(ElementKind kind = ElementKind::Element);
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    ElementKind kind() const { return kind_; }

    // [SECTION] Identity
    const std::string& name() const { return name_; }
    void SetName(std::string name);
    // Parts built from a package keep the id of their description; elements made in code get a
    // generated one ("n1", "n2"...).
    const std::string& id() const { return id_; }
    void SetId(std::string id) { id_ = std::move(id); }
    // The "ui://" URL of the package item this element was created from (empty otherwise).
    const std::string& resourceURL() const { return resourceURL_; }
    void SetResourceURL(std::string url) { resourceURL_ = std::move(url); }
    // The package and item names it was created from (empty for elements made in code).
    const std::string& packageName() const { return packageName_; }
    const std::string& itemName() const { return itemName_; }
    void SetPackageItem(std::string packageName, std::string itemName);
    // Names from the root down, separated by '.' (for logs and the driver).
    std::string Path() const;

    // [SECTION] Geometry and look
    float x() const { return x_; }
    float y() const { return y_; }
    engine::Vector2 xy() const { return {x_, y_}; }
    void SetX(float x) { SetXY(x, y_); }
    void SetY(float y) { SetXY(x_, y); }
    void SetXY(float x, float y);
    float width() const { return width_; }
    float height() const { return height_; }
    // Negative sizes are taken as 0. Elements related to this one follow the change.
    void SetSize(float width, float height);
    void SetWidth(float width) { SetSize(width, height_); }
    void SetHeight(float height) { SetSize(width_, height); }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void SetScale(float scaleX, float scaleY);
    float rotation() const { return rotation_; }
    void SetRotation(float degrees) { rotation_ = degrees; }
    float alpha() const { return alpha_; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);

    bool visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    // Visible itself, its display gear showing it, and its group (if any) visible.
    bool IsVisibleSelf() const;
    // Visible itself and every ancestor visible.
    bool IsVisibleInHierarchy() const;
    bool touchable() const { return touchable_; }
    void SetTouchable(bool touchable) { touchable_ = touchable; }
    bool grayed() const { return grayed_; }
    void SetGrayed(bool grayed) { grayed_ = grayed; }

    // [SECTION] Data
    // Any value a screen attaches (a list item's index, a map name...).
    const std::any& data() const { return data_; }
    void SetData(std::any data) { data_ = std::move(data); }
    template <typename T>
    const T* DataAs() const {
        return std::any_cast<T>(&data_);
    }

    // [SECTION] Text and icon, for the kinds that have them (others ignore them): a text's or
    // input's text, a button's title, a loader's url.
    virtual std::string text() const { return {}; }
    virtual void SetText(std::string_view) {}
    virtual std::string icon() const { return {}; }
    virtual void SetIcon(std::string_view) {}

    // [SECTION] Hierarchy
    Component* parent() const { return parent_; }
    void RemoveFromParent();
    // Under the root (directly or through ancestors).
    bool onStage() const { return onStage_; }
    // The group this element belongs to (a sibling), or null.
    Group* group() const;
    void SetGroup(Group* group);

    // [SECTION] Relations
    // Keeps this element's width and/or height changing by the same amount as `target`'s.
    // Adding a relation that exists already changes nothing.
    void AddRelation(Element& target, RelationType type);
    void RemoveRelation(Element& target, RelationType type);
    void ClearRelations();
    bool HasRelation(const Element& target, RelationType type) const;
    // Sizes this element to the root and adds a size relation to it.
    void MakeFullScreen();

    // [SECTION] Coordinates (position and scale of every ancestor; rotation is not applied)
    engine::Vector2 LocalToGlobal(engine::Vector2 point) const;
    engine::Vector2 GlobalToLocal(engine::Vector2 point) const;

    // [SECTION] Dragging
    // One element at a time is dragged (starting another drag ends the first). UIDriver moves
    // it and ends the drag as a released touch would; StopDrag raises onDragEnd.
    void StartDrag(int touchId = -1);
    void StopDrag();
    bool dragging() const;
    static Element* draggingElement();
    static int dragTouchId();

    // [SECTION] Display gear
    // Visible only while `controller` (of the parent) shows one of `pages`; null removes the
    // gear. Taking the element out of its parent removes it too.
    void SetDisplayGear(Controller* controller, std::vector<int> pages);
    Controller* displayGearController() const { return gearController_; }

    // [SECTION] Engine object
    // The engine object that hosts this element: created on first use, kept across scene
    // loads, active exactly while the element is on stage, named after the element. Behaviours
    // attached to it (a screen's logic) get the engine's frame calls while the element shows.
    engine::GameObject* gameObject();
    bool hasGameObject() const;

    // [SECTION] Events
    EventListener& onClick() { return onClick_; }
    EventListener& onAddedToStage() { return onAddedToStage_; }
    EventListener& onRemovedFromStage() { return onRemovedFromStage_; }
    EventListener& onDragEnd() { return onDragEnd_; }
    // Raised by whoever handles a drop on this element, with the dropped data in the context.
    EventListener& onDrop() { return onDrop_; }
    // A click: the element reacts (a check button toggles, a list reports the item) and the
    // click goes up through the ancestors, whatever the visibility. `byTouch` marks a player's
    // touch, which also plays the button sound; UIDriver clicks that way and refuses hidden or
    // untouchable elements.
    void FireClick(bool byTouch = false);

    // [SECTION] Disposal
    // Takes the element out of its parent, detaches every listener and relation, stops its
    // animations and disposes its children. A disposed element stays valid memory while held,
    // but inert. Disposing twice does nothing.
    virtual void Dispose();
    bool isDisposed() const { return disposed_; }

protected:
    // Called while a click travels up: `child` is the direct child on the path to the initiator
    // (null at the initiator itself). Runs before the element's own click listeners.
    virtual void HandleClick(EventContext& context, Element* child);
    virtual void HandleSizeChanged() {}
    virtual void HandleAddedToStage() {}
    virtual void HandleRemovedFromStage() {}

private:
    friend class Component;
    friend class Root;

    struct Relation {
        std::weak_ptr<Element> target;
        RelationType type;
    };

    void SetStage(bool onStage);
    void FollowResize(const Element& target, float dw, float dh);
    void ForgetDependent(const Element* dependent);

    ElementKind kind_;
    std::string name_;
    std::string id_;
    std::string resourceURL_;
    std::string packageName_;
    std::string itemName_;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float width_ = 0.0f;
    float height_ = 0.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    float alpha_ = 1.0f;
    bool visible_ = true;
    bool touchable_ = true;
    bool grayed_ = false;
    bool disposed_ = false;
    bool onStage_ = false;
    std::any data_;
    Component* parent_ = nullptr;
    std::weak_ptr<Element> group_;
    Controller* gearController_ = nullptr;
    std::vector<int> gearPages_;
    std::vector<Relation> relations_;
    std::vector<std::weak_ptr<Element>> dependents_;
    engine::ObjectRef<engine::GameObject> gameObject_;
    EventListener onClick_;
    EventListener onAddedToStage_;
    EventListener onRemovedFromStage_;
    EventListener onDragEnd_;
    EventListener onDrop_;
};

}  // namespace platform::uikit
