#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Bounds.h"
#include "platform/engine/RaycastHit.h"

namespace platform::engine {

class Collider;
class Rigidbody;

// The inside of Physics: the registered colliders and bodies, the grid over them and the
// trigger contacts of the last step. One per process; a process reset empties it.
class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

    // Colliders that may meet a sphere of `radius` swept from `origin` along the unit
    // `direction` over `maxDistance`, each once, into `out` (cleared first), in the order the
    // walk meets their cells.
    void Candidates(const Vector3& origin, const Vector3& direction, float maxDistance,
                    float radius, std::vector<Collider*>& out);
    // Colliders whose cells overlap `box`, each once.
    void Candidates(const Bounds& box, std::vector<Collider*>& out);

    // Brings the grid up to date when colliders were added or removed, or on a new frame.
    void EnsureFresh();
    void Rebuild();
    void Simulate(float dt);

    const std::vector<Collider*>& colliders() const { return colliders_; }
    Vector3 gravity{0.0f, -9.81f, 0.0f};

    // Reusable scratch lists for the query front end.
    std::vector<Collider*> queryScratch;

private:
    PhysicsWorld();
    void Clear();
    void BeginVisit();
    void VisitCell(int cx, int cz, std::vector<Collider*>& out);
    void VisitLarge(std::vector<Collider*>& out);
    std::vector<Collider*>& Bucket(int cx, int cz);

    struct Contact {
        Collider* trigger;
        Collider* other;
        bool operator==(const Contact&) const = default;
    };

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    // A hashed grid over (x, z); each bucket keeps its capacity between rebuilds.
    std::vector<std::vector<Collider*>> buckets_;
    // Colliders too large for the grid, offered to every query.
    std::vector<Collider*> large_;
    bool dirty_ = true;
    bool any_ = false;
    int minCellX_ = 0, maxCellX_ = 0, minCellZ_ = 0, maxCellZ_ = 0;
    unsigned stamp_ = 0;
    int builtFrame_ = -1;
    std::vector<Contact> contacts_;
    std::vector<Contact> nextContacts_;
    std::vector<Contact> events_;
    std::vector<Collider*> triggerScratch_;
};

}  // namespace platform::engine
