#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uikit/ElementKind.h"
#include "platform/uikit/EventListener.h"

namespace platform::uikit {

class Component;
class Controller;
class Group;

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
    void SetName(std::string name) { name_ = std::move(name); }
    // Unique among the elements of one component (children from a package keep the id of their
    // description); generated for elements made in code.
    const std::string& id() const { return id_; }
    void SetId(std::string id) { id_ = std::move(id); }
    // The "ui://" URL of the package item this element was created from (empty otherwise).
    const std::string& resourceURL() const { return resourceURL_; }
    void SetResourceURL(std::string url) { resourceURL_ = std::move(url); }
    // Names from the root down, separated by '.' (for logs and the driver).
    std::string Path() const;

    // [SECTION] Geometry and look
    float x() const { return x_; }
    float y() const { return y_; }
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
    void SetVisible(bool visible);
    // False also when a controller page hides it (display gear) or its group is hidden.
    bool IsVisibleSelf() const;
    // Visible itself and every ancestor visible.
    bool IsVisibleInHierarchy() const;
    bool touchable() const { return touchable_; }
    void SetTouchable(bool touchable) { touchable_ = touchable; }
    bool grayed() const { return grayed_; }
    virtual void SetGrayed(bool grayed) { grayed_ = grayed; }

    // [SECTION] Data
    // Any value a screen attaches (a list item's index, a map name...).
    const std::any& data() const { return data_; }
    void SetData(std::any data) { data_ = std::move(data); }
    template <typename T>
    const T* DataAs() const {
        return std::any_cast<T>(&data_);
    }

    // [SECTION] Text and icon, for the kinds that have them (others ignore them)
    virtual std::string text() const { return {}; }
    virtual void SetText(std::string_view) {}
    virtual std::string icon() const { return {}; }
    virtual void SetIcon(std::string_view) {}

    // [SECTION] Hierarchy
    Component* parent() const { return parent_; }
    void RemoveFromParent();
    // Under the root (directly or through ancestors).
    virtual bool onStage() const;
    Group* group() const { return group_; }
    void SetGroup(Group* group) { group_ = group; }

    // [SECTION] Relations
    // Keeps this element's width and/or height changing by the same amount as `target`'s.
    void AddRelation(Element& target, RelationType type);
    void RemoveRelation(Element& target, RelationType type);
    void ClearRelations();
    // Sizes this element to the root and adds a size relation to it.
    void MakeFullScreen();

    // [SECTION] Display gear: visible only on some pages of a controller of the parent.
    void SetDisplayGear(Controller* controller, std::vector<int> pages);
    Controller* displayGearController() const { return gearController_; }

    // [SECTION] Events
    EventListener& onClick() { return onClick_; }
    EventListener& onAddedToStage() { return onAddedToStage_; }
    EventListener& onRemovedFromStage() { return onRemovedFromStage_; }
    // A click made by code: the element reacts (a check button toggles, a list selects) and the
    // click goes up through the ancestors, whatever the visibility. Players and the driver click
    // through UIDriver, which refuses hidden or untouchable elements.
    void FireClick();

    // [SECTION] Disposal
    // Takes the element out of its parent, detaches every listener, stops its animations and
    // disposes its children. A disposed element stays valid memory while held, but inert.
    virtual void Dispose();
    bool isDisposed() const { return disposed_; }

protected:
    // Called while a click travels up: `child` is the direct child on the path to the initiator
    // (null at the initiator itself). Runs before the element's own click listeners.
    virtual void HandleClick(EventContext& context, Element* child);
    // A controller of the parent changed page (display gear, related buttons).
    virtual void HandleParentControllerChanged(Controller& controller);
    virtual void HandleSizeChanged() {}
    virtual void HandleAddedToStage();
    virtual void HandleRemovedFromStage();

private:
    friend class Component;
    friend class UIDriver;

    struct Relation {
        std::weak_ptr<Element> target;
        RelationType type;
    };

    void DispatchClick(Element& initiator);
    void NotifyStage(bool added);
    void ApplyDelta(float dw, float dh, const Element& target);
    void ForgetDependent(const Element* dependent);

    ElementKind kind_;
    std::string name_;
    std::string id_;
    std::string resourceURL_;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float width_ = 0.0f;
    float height_ = 0.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    float alpha_ = 1.0f;
    bool visible_ = true;
    bool gearVisible_ = true;
    bool touchable_ = true;
    bool grayed_ = false;
    bool disposed_ = false;
    std::any data_;
    Component* parent_ = nullptr;
    Group* group_ = nullptr;
    Controller* gearController_ = nullptr;
    std::vector<int> gearPages_;
    std::vector<Relation> relations_;
    std::vector<std::weak_ptr<Element>> dependents_;
    EventListener onClick_;
    EventListener onAddedToStage_;
    EventListener onRemovedFromStage_;
};

}  // namespace platform::uikit
