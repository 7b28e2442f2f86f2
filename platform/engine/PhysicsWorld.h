#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Bounds.h"
#include "platform/engine/RaycastHit.h"

namespace platform::engine {

class Behaviour;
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

    // Colliders on the layers of `mask` that may meet a sphere of `radius` swept from `origin`
    // along the unit `direction` over `maxDistance`, each once, into `out` (cleared first), in
    // the order the walk meets their cells.
    void Candidates(const Vector3& origin, const Vector3& direction, float maxDistance,
                    float radius, std::int32_t mask, std::vector<Collider*>& out);
    // The same walk, step by step: after each cell of the path (its candidates appended to
    // `out`), `afterStep(next)` is told the distance along the ray at which the next cell
    // begins and answers whether to go on. Used by the casts of Physics.cpp only.
    template <typename AfterStep>
    void WalkRay(const Vector3& origin, const Vector3& direction, float maxDistance, float radius,
                 std::int32_t mask, std::vector<Collider*>& out, AfterStep&& afterStep);
    // Colliders on the layers of `mask` whose cells overlap `box`, each once.
    void Candidates(const Bounds& box, std::int32_t mask, std::vector<Collider*>& out);

    // Changes whenever a rigid body comes or goes (colliders re-find theirs then).
    unsigned bodyEpoch() const { return bodyEpoch_; }
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // Brings the grid up to date when colliders were added or removed, or on a new frame.
    void EnsureFresh();
    // With `movingOnly`, only colliders with a rigid body take their shapes anew; then, while
    // no collider, body or layer came or went, only those are filed again, and only when they
    // changed cells. Either way the grid ends as a filing of every collider from scratch would
    // leave it: each cell's colliders in registration order.
    void Rebuild(bool movingOnly = false);
    void Simulate(float dt);

    const std::vector<Collider*>& colliders() const { return colliders_; }
    Vector3 gravity{0.0f, -9.81f, 0.0f};

    // Reusable scratch lists for the query front end.
    std::vector<Collider*> queryScratch;

    // Layers whose colliders are filed apart from the level's (characters and what they
    // carry), so that queries for walls and floors never walk through crowds.
    static constexpr std::uint32_t kActorLayers = (1u << 13) | (1u << 14) | (1u << 25) | (1u << 27);

private:
    static constexpr int kGroups = 2;
    PhysicsWorld();
    void Clear();
    // Files every collider from scratch.
    void Refile(bool movingOnly);
    // Files the moving colliders again where they moved to.
    void RefileMoving();
    void ComputeCells(Collider& c, int& x0, int& x1, int& z0, int& z1) const;
    void File(Collider& c);
    void Unfile(Collider& c);
    void BeginVisit();
    void VisitCell(int group, int cx, int cz, std::vector<Collider*>& out);
    void VisitLarge(std::uint32_t groups, std::vector<Collider*>& out);
    int BucketIndex(int cx, int cz) const;
    static std::uint32_t GroupsOf(std::int32_t mask);

    struct Contact {
        Collider* trigger;
        Collider* other;
        bool operator==(const Contact&) const = default;
    };

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    // A hashed grid over (x, z) per group; each bucket keeps its capacity between rebuilds.
    std::vector<std::vector<Collider*>> buckets_[kGroups];
    std::vector<int> usedBuckets_[kGroups];
    // Whether a bucket is in usedBuckets_.
    std::vector<std::uint8_t> listed_[kGroups];
    // A bit per bucket that holds a collider, so that walks over empty cells (most of them, for
    // the few characters) do not touch the buckets.
    std::vector<std::uint64_t> filled_[kGroups];
    void MarkFilled(int group, std::size_t index, bool filled);
    // Colliders with a rigid body, in registration order, as of the last filing from scratch;
    // the bodies and layers that filing saw.
    std::vector<Collider*> moving_;
    unsigned filedBodyEpoch_ = ~0u;
    unsigned filedLayerChanges_ = 0;
    // The cells some collider covers: all of them, and those without a body.
    struct CellSpan {
        bool any = false;
        int minX = 0, maxX = 0, minZ = 0, maxZ = 0;
        void Include(int x0, int x1, int z0, int z1);
    };
    // Per group, so that a query of one group walks only as far as that group's colliders lie.
    CellSpan span_[kGroups];
    CellSpan staticSpan_[kGroups];
    // The spans as of the last filing, which queries clip their walks to.
    CellSpan filedSpan_[kGroups];
    // Colliders too large for the grid, offered to every query of their group.
    std::vector<Collider*> large_[kGroups];
    std::uint32_t ignore_[32] = {};
    unsigned bodyEpoch_ = 0;
    int simulatedFrame_ = -10;
    bool dirty_ = true;
    bool any_ = false;
    int minCellX_ = 0, maxCellX_ = 0, minCellZ_ = 0, maxCellZ_ = 0;
    unsigned stamp_ = 0;
    int builtFrame_ = -1;
    std::vector<Contact> contacts_;
    std::vector<Contact> nextContacts_;
    std::vector<Contact> events_;
    // The events being told (handlers may change events_ through a nested step) and the
    // behaviours of one object being told, both reused from step to step.
    std::vector<Contact> dispatching_;
    std::vector<Behaviour*> listeners_;
    bool telling_ = false;
    std::vector<Collider*> triggerScratch_;
};

}  // namespace platform::engine
