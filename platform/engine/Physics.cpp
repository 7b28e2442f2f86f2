/*
 * Answers ray, sphere-cast and overlap queries and reports trigger enters and exits, using a
 * hashed grid over the X/Z plane to narrow down the colliders to test. Rebuild files the
 * registered colliders by cell, Candidates collects those near a box or segment, and the callers
 * then test the shapes. A simulation step moves the bodies, rebuilds the grid and compares the
 * sorted trigger contacts with those of the step before. The world is a single shared instance
 * whose visit stamp and scratch vectors are reused, so a candidate list lasts until the next
 * query.
 */
#include "platform/engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PhysicsWorld.h"
#include "platform/engine/Process.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/SphereCollider.h"
#include "platform/engine/Time.h"

namespace platform::engine {

// [SECTION] World: registration and grid

namespace {
// Must stay a power of two: BucketIndex masks the hash with kBuckets - 1, giving 0 to 1023.
constexpr int kBuckets = 1024;
// Colliders are filed with this much room around them, so that what moves a little within a
// frame is still found in its cells.
constexpr float kMargin = 0.75f;
// A collider spanning more cells than this on a side is offered to every query instead.
constexpr int kLargeCells = 6;

// Floor, not truncation, so that cells keep one width across zero: half a cell below zero is cell
// -1, where a plain cast would give 0.
int CellOf(float v) {
    return static_cast<int>(std::floor(v / Physics::kCellSize));
}

// The grid separates layers into two groups only, so a candidate may carry a layer the mask leaves
// out; the exact layer test happens here.
bool Usable(const Collider* c, std::int32_t mask, QueryTriggerInteraction triggers) {
    return LayerMask::Contains(mask, c->gameObject().layer()) &&
           (triggers == QueryTriggerInteraction::Collide || !c->isTrigger);
}
}  // namespace

// Created on first use. The reset hook empties the instance instead of replacing it, so references
// to it stay valid.
PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld* world = [] {
        auto* w = new PhysicsWorld();
        Process::OnReset([w] { w->Clear(); });
        return w;
    }();
    return *world;
}

PhysicsWorld::PhysicsWorld() {
    for (auto& buckets : buckets_) {
        buckets.resize(kBuckets);
    }
}

// Bit 0 is set when the mask has a layer outside kActorLayers, bit 1 when it has one inside,
// matching the group numbers Rebuild assigns. A mask with both gives 3; an empty mask gives 0 and
// visits no group.
std::uint32_t PhysicsWorld::GroupsOf(std::int32_t mask) {
    const auto m = static_cast<std::uint32_t>(mask);
    return ((m & ~kActorLayers) ? 1u : 0u) | ((m & kActorLayers) ? 2u : 0u);
}

// Both rows are written, so a lookup by either layer gives the same answer: for 3 and 5, bit 5 of
// row 3 and bit 3 of row 5. Layers outside 0 to 31 are ignored, which also keeps the shifts
// defined.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        return;
    }
    if (ignore) {
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return a >= 0 && a < 32 && b >= 0 && b < 32 && (ignore_[a] & (1u << b)) != 0;
}

// The world does not own its colliders and bodies. An index of -1 marks them unregistered, so a
// later Remove returns at once and a later Add can register them again.
void PhysicsWorld::Clear() {
    for (Collider* c : colliders_) {
        c->worldIndex_ = -1;
    }
    for (Rigidbody* b : bodies_) {
        b->worldIndex_ = -1;
    }
    colliders_.clear();
    bodies_.clear();
    for (int g = 0; g < kGroups; ++g) {
        for (auto& bucket : buckets_[g]) {
            bucket.clear();
        }
        usedBuckets_[g].clear();
        large_[g].clear();
    }
    for (auto& row : ignore_) {
        row = 0;
    }
    ++bodyEpoch_;
    // Far enough back that EnsureFresh treats the world as not simulating from frame 0 on.
    simulatedFrame_ = -10;
    contacts_.clear();
    nextContacts_.clear();
    events_.clear();
    gravity = {0.0f, -9.81f, 0.0f};
    dirty_ = true;
    builtFrame_ = -1;
}

// worldIndex_ is both the position in colliders_ and the registered flag, so a second Add does
// nothing. The grid is only marked dirty: adding many colliders in a row costs one rebuild, at the
// next query or step.
void PhysicsWorld::Add(Collider& collider) {
    if (collider.worldIndex_ >= 0) {
        return;
    }
    collider.worldIndex_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&collider);
    // A step's Rebuild(true) skips SyncShape for colliders without a body, so such a collider
    // needs its shape taken here.
    collider.SyncShape();
    dirty_ = true;
}

void PhysicsWorld::Remove(Collider& collider) {
    const int index = collider.worldIndex_;
    if (index < 0) {
        return;
    }
    // Keep registration order (queries and triggers report in it).
    colliders_.erase(colliders_.begin() + index);
    // Entries behind the gap moved down by one: after removing index 2 of five, the old 3 and 4
    // become 2 and 3.
    for (std::size_t i = static_cast<std::size_t>(index); i < colliders_.size(); ++i) {
        colliders_[i]->worldIndex_ = static_cast<int>(i);
    }
    collider.worldIndex_ = -1;
    // Dropping these contacts means the next step raises no exit for them, and does not read a
    // collider that has left the world.
    std::erase_if(contacts_,
                  [&](const Contact& c) { return c.trigger == &collider || c.other == &collider; });
    // The buckets still hold the pointer until they are rebuilt, which this flag forces before the
    // next candidate search.
    dirty_ = true;
}

void PhysicsWorld::Add(Rigidbody& body) {
    if (body.worldIndex_ >= 0) {
        return;
    }
    body.worldIndex_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&body);
    // The epoch moves on whenever the set of registered bodies changes, here as in Remove and
    // Clear.
    ++bodyEpoch_;
}

void PhysicsWorld::Remove(Rigidbody& body) {
    const int index = body.worldIndex_;
    if (index < 0) {
        return;
    }
    bodies_.erase(bodies_.begin() + index);
    for (std::size_t i = static_cast<std::size_t>(index); i < bodies_.size(); ++i) {
        bodies_[i]->worldIndex_ = static_cast<int>(i);
    }
    body.worldIndex_ = -1;
    ++bodyEpoch_;
}

// The unsigned casts make negative cells and overflow wrap in a defined way. Different cells can
// share a bucket, so a lookup may return distant colliders, which the callers' own tests must
// drop.
int PhysicsWorld::BucketIndex(int cx, int cz) const {
    const auto h = static_cast<unsigned>(cx) * 73856093u ^ static_cast<unsigned>(cz) * 19349663u;
    return static_cast<int>(h & (kBuckets - 1));
}

// Refiles the colliders from scratch, in registration order. With movingOnly, colliders without a
// body keep the shape of their last sync, so moving one by its transform goes unnoticed until a
// full rebuild.
void PhysicsWorld::Rebuild(bool movingOnly) {
    for (int g = 0; g < kGroups; ++g) {
        // Only buckets that were filled are emptied, which spares a pass over all 1024 per group.
        for (int index : usedBuckets_[g]) {
            buckets_[g][static_cast<std::size_t>(index)].clear();
        }
        usedBuckets_[g].clear();
        large_[g].clear();
    }
    any_ = false;
    for (Collider* c : colliders_) {
        if (!movingOnly || c->attachedRigidbody() != nullptr) {
            c->SyncShape();
        }
        const int layer = c->gameObject().layer();
        // A layer outside 0 to 31 falls into group 0, and the range check comes first so that the
        // shift stays defined.
        const int group = layer >= 0 && layer < 32 && (kActorLayers & (1u << layer)) ? 1 : 0;
        c->group_ = group;
        const Bounds& b = c->synced_;
        const int x0 = CellOf(b.center.x - b.extents.x - kMargin);
        const int x1 = CellOf(b.center.x + b.extents.x + kMargin);
        const int z0 = CellOf(b.center.z - b.extents.z - kMargin);
        const int z1 = CellOf(b.center.z + b.extents.z + kMargin);
        if (!any_) {
            minCellX_ = x0, maxCellX_ = x1, minCellZ_ = z0, maxCellZ_ = z1;
            any_ = true;
        } else {
            minCellX_ = std::min(minCellX_, x0);
            maxCellX_ = std::max(maxCellX_, x1);
            minCellZ_ = std::min(minCellZ_, z0);
            maxCellZ_ = std::max(maxCellZ_, z1);
        }
        // The difference is one less than the number of cells: a span of cells 0 to 5 is still
        // filed by cell, 0 to 6 goes to the large list.
        if (x1 - x0 >= kLargeCells || z1 - z0 >= kLargeCells) {
            large_[group].push_back(c);
            continue;
        }
        for (int x = x0; x <= x1; ++x) {
            for (int z = z0; z <= z1; ++z) {
                const int index = BucketIndex(x, z);
                auto& bucket = buckets_[group][static_cast<std::size_t>(index)];
                if (bucket.empty()) {
                    usedBuckets_[group].push_back(index);
                }
                // A collider over cells 2 to 4 by 7 to 8 is pushed six times, possibly twice into
                // one bucket when cells collide; the visit stamp removes the repeats.
                bucket.push_back(c);
            }
        }
    }
    dirty_ = false;
    builtFrame_ = Time::frameCount();
}

// Example: with the last step in frame 41, a query in frame 42 keeps the grid, since 41 < 41 is
// false. In frame 43 the first query rebuilds it and sets builtFrame_ to 43, so later queries of
// that frame reuse it unless dirty_ is set.
void PhysicsWorld::EnsureFresh() {
    // A simulating world keeps the grid as of its last step; without one, the first query of
    // each frame takes the colliders where they are.
    const int frame = Time::frameCount();
    if (dirty_ || (simulatedFrame_ < frame - 1 && builtFrame_ != frame)) {
        Rebuild();
    }
}

// Starts a new search by changing the stamp; a collider whose queryStamp_ equals it has already
// been collected. When the counter wraps to 0 the old stamps are wiped, since a leftover one could
// match later and hide its collider.
void PhysicsWorld::BeginVisit() {
    if (++stamp_ == 0) {
        for (Collider* c : colliders_) {
            c->queryStamp_ = 0;
        }
        stamp_ = 1;
    }
}

void PhysicsWorld::VisitCell(int group, int cx, int cz, std::vector<Collider*>& out) {
    for (Collider* c : buckets_[group][static_cast<std::size_t>(BucketIndex(cx, cz))]) {
        if (c->queryStamp_ != stamp_) {
            c->queryStamp_ = stamp_;
            out.push_back(c);
        }
    }
}

void PhysicsWorld::VisitLarge(std::uint32_t groups, std::vector<Collider*>& out) {
    for (int g = 0; g < kGroups; ++g) {
        if (!(groups & (1u << g))) {
            continue;
        }
        for (Collider* c : large_[g]) {
            if (c->queryStamp_ != stamp_) {
                c->queryStamp_ = stamp_;
                out.push_back(c);
            }
        }
    }
}

// Collects a superset of what the box touches: height is ignored, and layers are filtered by group
// alone. The box gets no margin because the colliders were filed with theirs.
void PhysicsWorld::Candidates(const Bounds& box, std::int32_t mask, std::vector<Collider*>& out) {
    out.clear();
    EnsureFresh();
    BeginVisit();
    const std::uint32_t groups = GroupsOf(mask);
    VisitLarge(groups, out);
    if (!any_) {
        return;
    }
    // Clamping to the occupied cells keeps a huge box cheap: cells -1000 to 1000 against occupied
    // 0 to 3 visit four columns. A box fully outside gives x0 > x1 or z0 > z1, and the loops do
    // not run.
    const int x0 = std::max(CellOf(box.center.x - box.extents.x), minCellX_);
    const int x1 = std::min(CellOf(box.center.x + box.extents.x), maxCellX_);
    const int z0 = std::max(CellOf(box.center.z - box.extents.z), minCellZ_);
    const int z1 = std::min(CellOf(box.center.z + box.extents.z), maxCellZ_);
    for (int g = 0; g < kGroups; ++g) {
        if (!(groups & (1u << g))) {
            continue;
        }
        for (int x = x0; x <= x1; ++x) {
            for (int z = z0; z <= z1; ++z) {
                VisitCell(g, x, z, out);
            }
        }
    }
}

// Collects colliders near a segment swept by a sphere, seen from above. Direction must have unit
// length, as both callers ensure, because t is compared with maxDistance as a distance.
void PhysicsWorld::Candidates(const Vector3& origin, const Vector3& direction, float maxDistance,
                              float radius, std::int32_t mask, std::vector<Collider*>& out) {
    out.clear();
    EnsureFresh();
    BeginVisit();
    const std::uint32_t groups = GroupsOf(mask);
    // Large colliders are in no bucket, so they are gathered before the returns below can end the
    // search.
    VisitLarge(groups, out);
    if (!any_) {
        return;
    }
    const float cell = Physics::kCellSize;
    // Cells to add on either side of the walked one: radius 0 gives 0, a single cell; half a cell
    // gives 1, a block of three by three.
    const int ring = static_cast<int>(std::ceil(radius / cell));
    // Clip the walk to the occupied cells: nothing lies beyond them.
    const float lox = minCellX_ * cell, hix = (maxCellX_ + 1) * cell;
    const float loz = minCellZ_ * cell, hiz = (maxCellZ_ + 1) * cell;
    // t0 to t1 is the part of the segment over the occupied rectangle, widened by the radius; each
    // axis narrows it.
    float t0 = 0.0f, t1 = maxDistance;
    const float o[2] = {origin.x, origin.z};
    const float d[2] = {direction.x, direction.z};
    const float lo[2] = {lox - radius, loz - radius};
    const float hi[2] = {hix + radius, hiz + radius};
    for (int i = 0; i < 2; ++i) {
        // Nearly parallel to this axis, the segment is either outside for its whole length or not
        // limited by the axis, and dividing by d is avoided.
        if (std::fabs(d[i]) < 1e-8f) {
            if (o[i] < lo[i] || o[i] > hi[i]) {
                return;
            }
            continue;
        }
        float a = (lo[i] - o[i]) / d[i];
        float b = (hi[i] - o[i]) / d[i];
        // Heading down the axis, the far side is met first: from 10 with d = -1 and a range of 0
        // to 4, a = 10 and b = 6, swapped to enter at 6 and leave at 10.
        if (a > b) {
            std::swap(a, b);
        }
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    if (t0 > t1) {
        return;
    }
    // A 2D walk over the cells the segment crosses, each with its ring of neighbours.
    const float sx = o[0] + d[0] * t0, sz = o[1] + d[1] * t0;
    int cx = CellOf(sx), cz = CellOf(sz);
    const int ex = CellOf(o[0] + d[0] * t1), ez = CellOf(o[1] + d[1] * t1);
    const int stepX = d[0] > 0.0f ? 1 : -1;
    const int stepZ = d[1] > 0.0f ? 1 : -1;
    const float inf = 1e30f;
    // Distance from the origin, not from the clipped start, to the next cell border in X. In cell
    // widths, from 2.5 with d = 0.5 in cell 2 it is (3 - 2.5) / 0.5 = 1, and each further border
    // adds tDeltaX = 2. An axis without movement gets a value too large to be chosen.
    float tMaxX = std::fabs(d[0]) < 1e-8f ? inf : ((cx + (stepX > 0 ? 1 : 0)) * cell - o[0]) / d[0];
    float tMaxZ = std::fabs(d[1]) < 1e-8f ? inf : ((cz + (stepZ > 0 ? 1 : 0)) * cell - o[1]) / d[1];
    const float tDeltaX = std::fabs(d[0]) < 1e-8f ? inf : cell / std::fabs(d[0]);
    const float tDeltaZ = std::fabs(d[1]) < 1e-8f ? inf : cell / std::fabs(d[1]);
    // From cell (0, 0) to (3, 2) takes 3 + 2 = 5 moves. The extra 2 leave room for rounding, and
    // the limit ends the loop should the walk slip past the end cell.
    const int maxSteps = (std::abs(ex - cx) + std::abs(ez - cz)) + 2;
    for (int step = 0; step <= maxSteps; ++step) {
        for (int g = 0; g < kGroups; ++g) {
            if (!(groups & (1u << g))) {
                continue;
            }
            for (int x = cx - ring; x <= cx + ring; ++x) {
                for (int z = cz - ring; z <= cz + ring; ++z) {
                    VisitCell(g, x, z, out);
                }
            }
        }
        if (cx == ex && cz == ez) {
            break;
        }
        // Cross whichever border comes first; a tie moves in Z.
        if (tMaxX < tMaxZ) {
            cx += stepX;
            tMaxX += tDeltaX;
        } else {
            cz += stepZ;
            tMaxZ += tDeltaZ;
        }
    }
}

// [SECTION] World: simulation and triggers

void PhysicsWorld::Simulate(float dt) {
    // Bodies move before the rebuild, so contacts are judged at their new positions.
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        bodies_[i]->Integrate(dt);
    }
    Rebuild(true);
    // From here EnsureFresh keeps this grid through the current frame and the next, unless dirty_
    // is set.
    simulatedFrame_ = Time::frameCount();

    // Trigger contacts now, in registration order of the triggers.
    nextContacts_.clear();
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider* trigger = colliders_[i];
        if (!trigger->isTrigger) {
            continue;
        }
        const int triggerLayer = trigger->gameObject().layer();
        const std::uint32_t ignored =
            triggerLayer >= 0 && triggerLayer < 32 ? ignore_[triggerLayer] : 0u;
        // A layer that ignores all 32 layers can have no partner, so the search is skipped.
        if (ignored == ~0u) {
            continue;
        }
        const Bounds& tb = trigger->synced_;
        // The inverted row is the mask of layers still allowed: ignoring 3 and 5 (0x28) searches
        // with 0xFFFFFFD7.
        Candidates(tb, static_cast<std::int32_t>(~ignored), triggerScratch_);
        const Rigidbody* ownBody = nullptr;
        bool ownBodyKnown = false;
        for (Collider* other : triggerScratch_) {
            // Triggers do not pair with each other. The layer is tested again because Candidates
            // filters by group alone; & 31 keeps the shift in range.
            if (other == trigger || other->isTrigger ||
                (ignored & (1u << (other->gameObject().layer() & 31)))) {
                continue;
            }
            // The other collider must have a body; a body on the trigger alone does not make a
            // contact.
            Rigidbody* body = other->attachedRigidbody();
            if (body == nullptr) {
                continue;
            }
            // Looked up once per trigger, and not before a candidate needs it. Null is a valid
            // answer, hence the separate flag.
            if (!ownBodyKnown) {
                ownBody = trigger->attachedRigidbody();
                ownBodyKnown = true;
            }
            if (body == ownBody) {
                continue;
            }
            bool touching = false;
            // Spheres get a shape test against the trigger; other shapes count as touching as soon
            // as the two bounds meet.
            if (other->isSphere()) {
                const auto* sphere = static_cast<const SphereCollider*>(other);
                touching = trigger->OverlapsSphere(sphere->syncedCenter(), sphere->syncedRadius());
            } else {
                touching = tb.Intersects(other->synced_);
            }
            if (touching) {
                nextContacts_.push_back({trigger, other});
            }
        }
    }

    // Exits first (of contacts that ended), then enters (of new ones), each in the order of
    // the pair's instance ids; both lists are kept sorted so that comparing them is one walk.
    const auto before = [](const Contact& a, const Contact& b) {
        const int at = a.trigger->GetInstanceID(), bt = b.trigger->GetInstanceID();
        return at != bt ? at < bt : a.other->GetInstanceID() < b.other->GetInstanceID();
    };
    // contacts_ needs no sort: it is the sorted list of the step before, and erase_if in Remove
    // keeps its order.
    std::sort(nextContacts_.begin(), nextContacts_.end(), before);
    events_.clear();
    std::size_t exits = 0;
    {
        // With old contacts A, B, D and new ones B, C, D, the first walk records A as an exit and
        // the second records C as an enter; B and D appear in both lists and raise nothing.
        std::size_t i = 0, j = 0;
        while (i < contacts_.size()) {
            if (j == nextContacts_.size() || before(contacts_[i], nextContacts_[j])) {
                events_.push_back(contacts_[i++]);
            } else if (before(nextContacts_[j], contacts_[i])) {
                ++j;
            } else {
                ++i;
                ++j;
            }
        }
        // Splits events_: with two exits and three enters, indexes 0 and 1 are exits and 2 to 4
        // are enters.
        exits = events_.size();
        i = 0;
        j = 0;
        while (j < nextContacts_.size()) {
            if (i == contacts_.size() || before(nextContacts_[j], contacts_[i])) {
                events_.push_back(nextContacts_[j++]);
            } else if (before(contacts_[i], nextContacts_[j])) {
                ++i;
            } else {
                ++i;
                ++j;
            }
        }
    }
    // Swapped before the handlers run, so a collider they remove is taken out of the list that the
    // next step compares against.
    contacts_.swap(nextContacts_);
    if (events_.empty()) {
        return;
    }
    // Handlers may switch colliders off (removing contacts) while the list is walked: take a
    // copy and check each collider is still registered before telling it.
    const std::vector<Contact> events = events_;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Contact& c = events[i];
        if (c.trigger->worldIndex_ < 0 || c.other->worldIndex_ < 0) {
            continue;
        }
        const bool enter = i >= exits;
        for (Behaviour* b : c.trigger->gameObject().GetComponents<Behaviour>()) {
            // Asked right before the call, so a behaviour switched off by an earlier handler is
            // not told.
            if (b->isActiveAndEnabled()) {
                enter ? b->OnTriggerEnter(*c.other) : b->OnTriggerExit(*c.other);
            }
        }
        for (Behaviour* b : c.other->gameObject().GetComponents<Behaviour>()) {
            if (b->isActiveAndEnabled()) {
                enter ? b->OnTriggerEnter(*c.trigger) : b->OnTriggerExit(*c.trigger);
            }
        }
    }
}

// [SECTION] Queries

namespace {
// Shared by Raycast, Linecast and SphereCast; a ray is a sphere of radius 0. Candidates come in no
// distance order, so the whole list is tested, with the best distance so far as the limit for the
// next test. A zero direction finds nothing, and hit is written only when something is found.
bool CastNearest(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                 float maxDistance, std::int32_t mask, QueryTriggerInteraction triggers) {
    PhysicsWorld& world = PhysicsWorld::Get();
    const Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0.0f) {
        return false;
    }
    // The cap bounds the cell walk, whose end cell is computed from this distance.
    maxDistance = std::min(maxDistance, Physics::kMaxDistance);
    world.Candidates(origin, dir, maxDistance, radius, mask, world.queryScratch);
    bool found = false;
    float best = maxDistance;
    for (Collider* c : world.queryScratch) {
        if (!Usable(c, mask, triggers)) {
            continue;
        }
        float distance;
        Vector3 point, normal;
        if (!c->SphereCast(origin, radius, dir, best, distance, point, normal)) {
            continue;
        }
        // A ray that starts inside a collider does not meet it.
        if (radius == 0.0f && distance == 0.0f) {
            continue;
        }
        // The first hit counts even at exactly maxDistance; after that only a nearer one replaces
        // it, so a tie keeps the earlier candidate.
        if (!found || distance < best) {
            found = true;
            best = distance;
            hit = RaycastHit{c, point, normal, distance};
        }
    }
    return found;
}
}  // namespace

Vector3 Physics::gravity() {
    return PhysicsWorld::Get().gravity;
}

// Stays in force until changed again or until Clear restores -9.81 on Y.
void Physics::SetGravity(const Vector3& g) {
    PhysicsWorld::Get().gravity = g;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, std::int32_t layerMask, QueryTriggerInteraction triggers) {
    return CastNearest(origin, 0.0f, direction, hit, maxDistance, layerMask, triggers);
}

// The length serves as both divisor and maximum distance, so nothing past the end is hit: from the
// origin to (3, 0, 4) it casts 5 units along (0.6, 0, 0.8). Points closer than 1e-6 return false
// before the division.
bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                       std::int32_t layerMask, QueryTriggerInteraction triggers) {
    const Vector3 d = end - start;
    const float length = d.magnitude();
    if (length < 1e-6f) {
        return false;
    }
    return CastNearest(start, 0.0f, d / length, hit, length, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, std::int32_t layerMask,
                       QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, std::int32_t layerMask,
                         QueryTriggerInteraction triggers) {
    // A negative radius becomes 0, and the cast then follows the ray rule of skipping a collider
    // it starts in.
    return CastNearest(origin, std::max(radius, 0.0f), direction, hit, maxDistance, layerMask,
                       triggers);
}

// Unlike CastNearest, tests every candidate against the full distance and keeps hits at distance
// 0, even with radius 0. The list is cleared first, so a zero direction leaves it empty.
int Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                           std::vector<RaycastHit>& hits, float maxDistance, std::int32_t layerMask,
                           QueryTriggerInteraction triggers) {
    hits.clear();
    PhysicsWorld& world = PhysicsWorld::Get();
    const Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0.0f) {
        return 0;
    }
    radius = std::max(radius, 0.0f);
    maxDistance = std::min(maxDistance, kMaxDistance);
    world.Candidates(origin, dir, maxDistance, radius, layerMask, world.queryScratch);
    for (Collider* c : world.queryScratch) {
        if (!Usable(c, layerMask, triggers)) {
            continue;
        }
        float distance;
        Vector3 point, normal;
        if (c->SphereCast(origin, radius, dir, maxDistance, distance, point, normal)) {
            hits.push_back(RaycastHit{c, point, normal, distance});
        }
    }
    // Nearest first, ties in walk order; an insertion sort needs no buffer (hits are few).
    for (std::size_t i = 1; i < hits.size(); ++i) {
        // Distances 5, 2, 5, 1 become 1, 2, 5, 5. The strict comparison stops at an equal
        // distance, so the two fives keep their order.
        const RaycastHit hit = hits[i];
        std::size_t j = i;
        while (j > 0 && hits[j - 1].distance > hit.distance) {
            hits[j] = hits[j - 1];
            --j;
        }
        hits[j] = hit;
    }
    return static_cast<int>(hits.size());
}

int Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                           std::int32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld& world = PhysicsWorld::Get();
    // The box around the sphere selects the cells; OverlapsSphere below rejects what lies in its
    // corners or at another height.
    world.Candidates(Bounds{center, {radius, radius, radius}}, layerMask, world.queryScratch);
    out.clear();
    for (Collider* c : world.queryScratch) {
        if (Usable(c, layerMask, triggers) && c->OverlapsSphere(center, radius)) {
            out.push_back(c);
        }
    }
    // Registration order, so that what a caller does with the list does not depend on cells.
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) {
        // The instance id stays the same when a collider is removed and added again, whereas its
        // worldIndex_ would change.
        return a->GetInstanceID() < b->GetInstanceID();
    });
    return static_cast<int>(out.size());
}

void Physics::Simulate(float dt) {
    PhysicsWorld::Get().Simulate(dt);
}

// A full rebuild, which also takes the current shape of colliders without a body. Call it after
// moving one of those when queries must see it at once, as a step would not.
void Physics::SyncTransforms() {
    PhysicsWorld::Get().Rebuild();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return PhysicsWorld::Get().GetIgnoreLayerCollision(layer1, layer2);
}

// Counts registered colliders, so one that has been removed from the world is not included.
int Physics::colliderCount() {
    return static_cast<int>(PhysicsWorld::Get().colliders().size());
}

}  // namespace platform::engine
