#pragma once

#include <memory>
#include <vector>

namespace platform::engine {

class GameObject;
class Behaviour;

// Shared by an object and every weak reference to it; `alive` turns false when the object is
// really destroyed (at the end of the frame in which Destroy was asked).
struct ObjectLife {
    bool alive = true;
};

// Base of scene objects (GameObject) and their components (Behaviour): identity, liveness and
// the scene-wide operations that game code calls unqualified from inside a behaviour.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique among the objects created since launch (or since the last process reset).
    int GetInstanceID() const { return instanceId_; }
    // False once the object has been destroyed; a pending Destroy still reads as alive.
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<const ObjectLife>& Life() const { return lifeView_; }

    // Destroys a GameObject (with its children) or a Behaviour at the end of the current frame:
    // OnDisable, then OnDestroy. Null is ignored; asking twice is harmless.
    static void Destroy(Object* object);
    static void Destroy(Object& object) { Destroy(&object); }
    // Destroys at the end of the first frame whose scaled time reaches now + delay.
    static void Destroy(Object* object, float delaySeconds);
    // Destroys now. Meant for tests and editor-like tools; inside a frame prefer Destroy.
    static void DestroyImmediate(Object* object);
    // Keeps a root object (or the root of a behaviour's object) across single-mode scene loads.
    // Logs a warning and does nothing for a child object.
    static void DontDestroyOnLoad(Object* object);
    static void DontDestroyOnLoad(Object& object) { DontDestroyOnLoad(&object); }

    // The first behaviour of type T on an active object (inactive ones too when asked), in
    // creation order; null when none.
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <typename T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

protected:
    void MarkDestroyed() { life_->alive = false; }

private:
    int instanceId_;
    std::shared_ptr<ObjectLife> life_;
    std::shared_ptr<const ObjectLife> lifeView_;
};

}  // namespace platform::engine
