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
constexpr int kBuckets = 1024;
// Colliders are filed with this much room around them, so that what moves a little within a
// frame is still found in its cells.
constexpr float kMargin = 0.75f;
// A collider spanning more cells than this on a side is offered to every query instead.
constexpr int kLargeCells = 6;
constexpr std::size_t kReservedPerBucket = 8;
// Up to this many colliders with a body, a trigger looks at each of them instead of its cells.
constexpr std::size_t kTriggerScanLimit = 64;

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
    for (int g = 0; g < kGroups; ++g) {
        buckets_[g].resize(kBuckets);
        // Room for a few colliders in every cell from the start, so that bodies entering
        // cells mid-battle do not allocate; buckets keep their capacity for the whole run.
        for (auto& bucket : buckets_[g]) {
            bucket.reserve(kReservedPerBucket);
        }
        listed_[g].assign(kBuckets, 0);
        filled_[g].assign(kBuckets / 64, 0);
        usedBuckets_[g].reserve(kBuckets);
    }
    // Query lists sized for a crowded battle up front: they only grow past that.
    queryScratch.reserve(512);
    triggerScratch_.reserve(512);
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
        std::fill(listed_[g].begin(), listed_[g].end(), std::uint8_t{0});
        std::fill(filled_[g].begin(), filled_[g].end(), std::uint64_t{0});
        large_[g].clear();
    }
    moving_.clear();
    for (int g = 0; g < kGroups; ++g) {
        span_[g] = {};
        staticSpan_[g] = {};
        filedSpan_[g] = {};
    }
    for (auto& row : ignore_) {
        row = 0;
    }
    ++bodyEpoch_;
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

void PhysicsWorld::ComputeCells(Collider& c, int& x0, int& x1, int& z0, int& z1) const {
    const Bounds& b = c.synced_;
    x0 = CellOf(b.center.x - b.extents.x - kMargin);
    x1 = CellOf(b.center.x + b.extents.x + kMargin);
    z0 = CellOf(b.center.z - b.extents.z - kMargin);
    z1 = CellOf(b.center.z + b.extents.z + kMargin);
}

void PhysicsWorld::CellSpan::Include(int x0, int x1, int z0, int z1) {
    if (!any) {
        minX = x0, maxX = x1, minZ = z0, maxZ = z1;
        any = true;
    } else {
        minX = std::min(minX, x0);
        maxX = std::max(maxX, x1);
        minZ = std::min(minZ, z0);
        maxZ = std::max(maxZ, z1);
    }
}

// Files `c` under its cells, keeping every list in registration order (the order a filing
// from scratch gives, which decides the order queries meet colliders in).
void PhysicsWorld::File(Collider& c) {
    const auto byRegistration = [](const Collider* a, const Collider* b) {
        return a->worldIndex_ < b->worldIndex_;
    };
    const int group = c.group_;
    if (c.large_) {
        auto& list = large_[group];
        list.insert(std::upper_bound(list.begin(), list.end(), &c, byRegistration), &c);
        return;
    }
    for (int x = c.cellX0_; x <= c.cellX1_; ++x) {
        for (int z = c.cellZ0_; z <= c.cellZ1_; ++z) {
            const auto index = static_cast<std::size_t>(BucketIndex(x, z));
            auto& bucket = buckets_[group][index];
            if (!listed_[group][index]) {
                listed_[group][index] = 1;
                usedBuckets_[group].push_back(static_cast<int>(index));
            }
            bucket.insert(std::upper_bound(bucket.begin(), bucket.end(), &c, byRegistration), &c);
            MarkFilled(group, index, true);
        }
    }
}

void PhysicsWorld::MarkFilled(int group, std::size_t index, bool filled) {
    const std::uint64_t bit = std::uint64_t{1} << (index & 63);
    std::uint64_t& word = filled_[group][index >> 6];
    word = filled ? word | bit : word & ~bit;
}

void PhysicsWorld::Unfile(Collider& c) {
    const int group = c.group_;
    if (c.large_) {
        std::erase(large_[group], &c);
        return;
    }
    for (int x = c.cellX0_; x <= c.cellX1_; ++x) {
        for (int z = c.cellZ0_; z <= c.cellZ1_; ++z) {
            const auto index = static_cast<std::size_t>(BucketIndex(x, z));
            auto& bucket = buckets_[group][index];
            std::erase(bucket, &c);
            if (bucket.empty()) {
                MarkFilled(group, index, false);
            }
        }
    }
}

void PhysicsWorld::Rebuild(bool movingOnly) {
    // Colliders without a body keep their cells while nothing they are filed by changed.
    if (movingOnly && !dirty_ && filedBodyEpoch_ == bodyEpoch_ &&
        filedLayerChanges_ == GameObject::layerChanges()) {
        RefileMoving();
    } else {
        Refile(movingOnly);
    }
    CellSpan all;
    for (int g = 0; g < kGroups; ++g) {
        filedSpan_[g] = span_[g];
        if (span_[g].any) {
            all.Include(span_[g].minX, span_[g].maxX, span_[g].minZ, span_[g].maxZ);
        }
    }
    any_ = all.any;
    minCellX_ = all.minX, maxCellX_ = all.maxX, minCellZ_ = all.minZ, maxCellZ_ = all.maxZ;
    dirty_ = false;
    builtFrame_ = Time::frameCount();
}

void PhysicsWorld::Refile(bool movingOnly) {
    for (int g = 0; g < kGroups; ++g) {
        for (int index : usedBuckets_[g]) {
            buckets_[g][static_cast<std::size_t>(index)].clear();
            listed_[g][static_cast<std::size_t>(index)] = 0;
        }
        std::fill(filled_[g].begin(), filled_[g].end(), std::uint64_t{0});
        usedBuckets_[g].clear();
        large_[g].clear();
    }
    moving_.clear();
    for (int g = 0; g < kGroups; ++g) {
        span_[g] = {};
        staticSpan_[g] = {};
    }
    for (Collider* c : colliders_) {
        const bool moving = c->attachedRigidbody() != nullptr;
        if (moving || !movingOnly) {
            c->SyncShape();
        }
        const int layer = c->gameObject().layer();
        c->group_ = layer >= 0 && layer < 32 && (kActorLayers & (1u << layer)) ? 1 : 0;
        ComputeCells(*c, c->cellX0_, c->cellX1_, c->cellZ0_, c->cellZ1_);
        c->large_ =
            c->cellX1_ - c->cellX0_ >= kLargeCells || c->cellZ1_ - c->cellZ0_ >= kLargeCells;
        span_[c->group_].Include(c->cellX0_, c->cellX1_, c->cellZ0_, c->cellZ1_);
        if (moving) {
            moving_.push_back(c);
        } else {
            staticSpan_[c->group_].Include(c->cellX0_, c->cellX1_, c->cellZ0_, c->cellZ1_);
        }
        File(*c);
    }
    filedBodyEpoch_ = bodyEpoch_;
    filedLayerChanges_ = GameObject::layerChanges();
}

void PhysicsWorld::RefileMoving() {
    for (int g = 0; g < kGroups; ++g) {
        span_[g] = staticSpan_[g];
    }
    for (Collider* c : moving_) {
        c->SyncShape();
        int x0, x1, z0, z1;
        ComputeCells(*c, x0, x1, z0, z1);
        span_[c->group_].Include(x0, x1, z0, z1);
        if (x0 == c->cellX0_ && x1 == c->cellX1_ && z0 == c->cellZ0_ && z1 == c->cellZ1_) {
            continue;
        }
        Unfile(*c);
        c->cellX0_ = x0, c->cellX1_ = x1, c->cellZ0_ = z0, c->cellZ1_ = z1;
        c->large_ = x1 - x0 >= kLargeCells || z1 - z0 >= kLargeCells;
        File(*c);
    }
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
    const auto index = static_cast<std::size_t>(BucketIndex(cx, cz));
    if (!((filled_[group][index >> 6] >> (index & 63)) & 1u)) {
        return;
    }
    for (Collider* c : buckets_[group][index]) {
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

void PhysicsWorld::Candidates(const Vector3& origin, const Vector3& direction, float maxDistance,
                              float radius, std::int32_t mask, std::vector<Collider*>& out) {
    WalkRay(origin, direction, maxDistance, radius, mask, out, [](float) { return true; });
}

template <typename AfterStep>
void PhysicsWorld::WalkRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                           float radius, std::int32_t mask, std::vector<Collider*>& out,
                           AfterStep&& afterStep) {
    out.clear();
    EnsureFresh();
    BeginVisit();
    const std::uint32_t groups = GroupsOf(mask);
    VisitLarge(groups, out);
    if (!any_) {
        return;
    }
    const float cell = Physics::kCellSize;
    const int ring = static_cast<int>(std::ceil(radius / cell));
    const float o[2] = {origin.x, origin.z};
    const float d[2] = {direction.x, direction.z};
    // The part of the ray within `span` (grown by the radius), narrowing [t0, t1]; false when
    // it misses.
    const auto clip = [&](const CellSpan& span, float& t0, float& t1) {
        const float lo[2] = {span.minX * cell - radius, span.minZ * cell - radius};
        const float hi[2] = {(span.maxX + 1) * cell + radius, (span.maxZ + 1) * cell + radius};
        for (int i = 0; i < 2; ++i) {
            if (std::fabs(d[i]) < 1e-8f) {
                if (o[i] < lo[i] || o[i] > hi[i]) {
                    return false;
                }
                continue;
            }
            float a = (lo[i] - o[i]) / d[i];
            float b = (hi[i] - o[i]) / d[i];
            if (a > b) {
                std::swap(a, b);
            }
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
        }
        return t0 <= t1;
    };
    // The walk starts where the ray enters the occupied cells. It ends where it leaves the
    // cells the asked groups occupy: nothing beyond them can be met, so the walk only stops
    // sooner, meeting the same colliders in the same order up to there.
    CellSpan all;
    all.Include(minCellX_, maxCellX_, minCellZ_, maxCellZ_);
    CellSpan asked;
    for (int g = 0; g < kGroups; ++g) {
        if ((groups & (1u << g)) && filedSpan_[g].any) {
            const CellSpan& s = filedSpan_[g];
            asked.Include(s.minX, s.maxX, s.minZ, s.maxZ);
        }
    }
    float t0 = 0.0f, t1 = maxDistance;
    if (!asked.any || !clip(all, t0, t1)) {
        return;
    }
    float g0 = t0;
    if (!clip(asked, g0, t1)) {
        return;
    }
    // A 2D walk over the cells the segment crosses, each with its ring of neighbours.
    const float sx = o[0] + d[0] * t0, sz = o[1] + d[1] * t0;
    int cx = CellOf(sx), cz = CellOf(sz);
    const int ex = CellOf(o[0] + d[0] * t1), ez = CellOf(o[1] + d[1] * t1);
    const int stepX = d[0] > 0.0f ? 1 : -1;
    const int stepZ = d[1] > 0.0f ? 1 : -1;
    const float inf = 1e30f;
    float tMaxX = std::fabs(d[0]) < 1e-8f ? inf : ((cx + (stepX > 0 ? 1 : 0)) * cell - o[0]) / d[0];
    float tMaxZ = std::fabs(d[1]) < 1e-8f ? inf : ((cz + (stepZ > 0 ? 1 : 0)) * cell - o[1]) / d[1];
    const float tDeltaX = std::fabs(d[0]) < 1e-8f ? inf : cell / std::fabs(d[0]);
    const float tDeltaZ = std::fabs(d[1]) < 1e-8f ? inf : cell / std::fabs(d[1]);
    const int maxSteps = (std::abs(ex - cx) + std::abs(ez - cz)) + 2;
    // Each cell of the path brings its square of neighbours. The walk moves one cell at a time
    // and never turns back, so after the first square only the leading edge of each new one is
    // unseen: visiting just that edge, in the square's own order, meets every collider at the
    // same point of the walk as visiting the whole square would.
    enum class Moved { None, X, Z } moved = Moved::None;
    for (int step = 0; step <= maxSteps; ++step) {
        for (int g = 0; g < kGroups; ++g) {
            if (!(groups & (1u << g))) {
                continue;
            }
            if (moved == Moved::None) {
                for (int x = cx - ring; x <= cx + ring; ++x) {
                    for (int z = cz - ring; z <= cz + ring; ++z) {
                        VisitCell(g, x, z, out);
                    }
                }
            } else if (moved == Moved::X) {
                const int x = cx + stepX * ring;
                for (int z = cz - ring; z <= cz + ring; ++z) {
                    VisitCell(g, x, z, out);
                }
            } else {
                const int z = cz + stepZ * ring;
                for (int x = cx - ring; x <= cx + ring; ++x) {
                    VisitCell(g, x, z, out);
                }
            }
        }
        if (cx == ex && cz == ez) {
            break;
        }
        if (!afterStep(std::min(tMaxX, tMaxZ))) {
            return;
        }
        if (tMaxX < tMaxZ) {
            cx += stepX;
            tMaxX += tDeltaX;
            moved = Moved::X;
        } else {
            cz += stepZ;
            tMaxZ += tDeltaZ;
            moved = Moved::Z;
        }
    }
}

// [SECTION] World: simulation and triggers

void PhysicsWorld::Simulate(float dt) {
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        bodies_[i]->Integrate(dt);
    }
    Rebuild(true);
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
        if (ignored == ~0u) {
            continue;
        }
        const Bounds& tb = trigger->synced_;
        // Only colliders with a body can touch a trigger; while they are few, looking at each
        // of them is cheaper than walking the trigger's cells (the contacts are sorted below,
        // so the order they are found in does not matter).
        const std::vector<Collider*>* others = &moving_;
        if (moving_.size() > kTriggerScanLimit) {
            Candidates(tb, static_cast<std::int32_t>(~ignored), triggerScratch_);
            others = &triggerScratch_;
        }
        const Rigidbody* ownBody = nullptr;
        bool ownBodyKnown = false;
        for (Collider* other : *others) {
            if (other == trigger || other->isTrigger ||
                (ignored & (1u << (other->gameObject().layer() & 31)))) {
                continue;
            }
            Rigidbody* body = other->attachedRigidbody();
            if (body == nullptr) {
                continue;
            }
            if (!ownBodyKnown) {
                ownBody = trigger->attachedRigidbody();
                ownBodyKnown = true;
            }
            if (body == ownBody) {
                continue;
            }
            bool touching = false;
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
    std::sort(nextContacts_.begin(), nextContacts_.end(), before);
    events_.clear();
    std::size_t exits = 0;
    {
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
    contacts_.swap(nextContacts_);
    if (events_.empty()) {
        return;
    }
    // Handlers may switch colliders off (removing contacts) while the list is walked: take a
    // copy and check each collider is still registered before telling it. The copies are the
    // world's own lists, reused; a step run from inside a handler makes its own.
    std::vector<Contact> nestedEvents;
    std::vector<Behaviour*> nestedListeners;
    const bool nested = telling_;
    std::vector<Contact>& events = nested ? nestedEvents : dispatching_;
    std::vector<Behaviour*>& listeners = nested ? nestedListeners : listeners_;
    events.assign(events_.begin(), events_.end());
    struct Telling {
        bool& flag;
        bool was;
        ~Telling() { flag = was; }
    } telling{telling_, telling_};
    telling_ = true;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Contact c = events[i];
        if (c.trigger->worldIndex_ < 0 || c.other->worldIndex_ < 0) {
            continue;
        }
        const bool enter = i >= exits;
        c.trigger->gameObject().GetComponents(listeners);
        for (std::size_t k = 0; k < listeners.size(); ++k) {
            Behaviour* b = listeners[k];
            if (b->isActiveAndEnabled()) {
                enter ? b->OnTriggerEnter(*c.other) : b->OnTriggerExit(*c.other);
            }
        }
        c.other->gameObject().GetComponents(listeners);
        for (std::size_t k = 0; k < listeners.size(); ++k) {
            Behaviour* b = listeners[k];
            if (b->isActiveAndEnabled()) {
                enter ? b->OnTriggerEnter(*c.trigger) : b->OnTriggerExit(*c.trigger);
            }
        }
    }
}

// [SECTION] Queries

namespace {
bool CastNearest(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                 float maxDistance, std::int32_t mask, QueryTriggerInteraction triggers) {
    PhysicsWorld& world = PhysicsWorld::Get();
    const Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0.0f) {
        return false;
    }
    maxDistance = std::min(maxDistance, Physics::kMaxDistance);
    bool found = false;
    float best = maxDistance;
    std::size_t tested = 0;
    const auto testNew = [&] {
        const std::vector<Collider*>& candidates = world.queryScratch;
        for (; tested < candidates.size(); ++tested) {
            Collider* c = candidates[tested];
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
            if (!found || distance < best) {
                found = true;
                best = distance;
                hit = RaycastHit{c, point, normal, distance};
            }
        }
    };
    // Candidates are tested as the walk meets them, in the same order as before. A collider
    // first met in a cell the ray enters at distance t can only be hit at t or beyond (its
    // cells lie more than the radius from the path before), so once the next cell begins past
    // the nearest hit (with two cells to spare for cell edges) nothing later can be nearer.
    constexpr float kSpare = 2.0f * Physics::kCellSize;
    world.WalkRay(origin, dir, maxDistance, radius, mask, world.queryScratch, [&](float next) {
        testNew();
        return !found || next <= best + kSpare;
    });
    testNew();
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
