/*
 * Checks the engine's physics queries and trigger events against slow reference answers. The
 * random tests fill a scene from a fixed seed, let the engine file the colliders with
 * SyncTransforms or Simulate, then ask each collider directly and compare the two results. Smaller
 * tests place a few objects by hand and check exact rules: rays that start inside a shape,
 * triggers, ignored layers and frozen axes. Objects, the random sequence and the physics state
 * belong to the engine rather than to a test, so seeding, placing, filing and querying have to
 * happen in that order.
 */
#include "platform/engine/Physics.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/BoxCollider.h"
#include "platform/engine/Collider.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Process.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/SphereCollider.h"

namespace physics_test {

using namespace platform::engine;

namespace {

// The float parameters convert whole-number arguments, so Rand(-100, 100) draws a fraction, while
// the direct Random::Range(0, 3) calls pass ints and pick a layer.
float Rand(float lo, float hi) {
    return Random::Range(lo, hi);
}

// The grid must give exactly what testing every collider gives.
TEST(PhysicsTest, GridQueriesAgreeWithTestingEveryCollider) {
    // A fixed seed makes a failure repeat at the same q in the trace. The draws inside braces run
    // left to right by the language rules, so the scene does not depend on the compiler.
    Random::InitState(99);
    std::vector<Collider*> all;
    for (int i = 0; i < 300; ++i) {
        GameObject* o = GameObject::Create("c" + std::to_string(i));
        o->SetLayer(Random::Range(0, 4) == 0 ? LayerMask::kNpc : Random::Range(0, 3));
        o->transform().SetPosition({Rand(-100, 100), Rand(-2, 4), Rand(-100, 100)});
        // Gives 100 boxes and 200 spheres. The boxes can be up to 30 long in z, so some reach far
        // beyond their own centre.
        if (i % 3 == 0) {
            all.push_back(o->AddComponent<BoxCollider>(
                Vector3{Rand(0.2f, 6), Rand(0.2f, 3), Rand(0.2f, 30)}));
        } else {
            all.push_back(o->AddComponent<SphereCollider>(Rand(0.2f, 2.0f)));
        }
    }
    // One collider spanning the whole field, as a floor does.
    all.push_back(GameObject::Create("floor")->AddComponent<BoxCollider>(Vector3{240, 1, 240}));
    // The positions were set after the objects were created, so they are filed here before the
    // first query. Colliders added or moved later would need another call.
    Physics::SyncTransforms();
    std::vector<Collider*> overlaps;
    for (int q = 0; q < 400; ++q) {
        SCOPED_TRACE(q);
        const Vector3 origin{Rand(-120, 120), Rand(-1, 3), Rand(-120, 120)};
        const Vector3 dir = Vector3{Rand(-1, 1), Rand(-0.2f, 0.2f), Rand(-1, 1)}.normalized();
        // The remainders mix the cases independently. q = 0 is a ray with no distance limit on all
        // layers; q = 5 is a thick cast with no distance limit on layer 2 and the NPC layer.
        const float radius = q % 2 == 0 ? 0.0f : Rand(0.1f, 2.5f);
        const float maxDistance = q % 5 == 0 ? Physics::kMaxDistance : Rand(1, 80);
        const std::int32_t mask = q % 4 == 0
                                      ? LayerMask::Everything
                                      : LayerMask::Of(q % 3) | LayerMask::Of(LayerMask::kNpc);
        // Doubles as the cast limit and the nearest distance so far, so each hit shortens the
        // reach for the colliders still to be tested.
        float best = maxDistance;
        Collider* expected = nullptr;
        for (Collider* c : all) {
            if (!LayerMask::Contains(mask, c->gameObject().layer())) {
                continue;
            }
            float d;
            Vector3 p, n;
            // A ray that begins inside a collider gives distance 0 and does not count, while a
            // sphere overlapping at the start does. The null check lets the first hit lie exactly
            // at maxDistance; after that a tie keeps the earlier collider. d is read only once
            // SphereCast has returned true.
            if (c->SphereCast(origin, radius, dir, best, d, p, n) && !(radius == 0 && d == 0) &&
                (expected == nullptr || d < best)) {
                best = d;
                expected = c;
            }
        }
        RaycastHit hit;
        const bool found = Physics::SphereCast(origin, radius, dir, hit, maxDistance, mask);
        // Stops the test on a mismatch, since hit and best would then describe different outcomes.
        ASSERT_EQ(found, expected != nullptr);
        if (found) {
            // Compares the distance and not the collider, because two colliders may tie. The query
            // normalises dir once more, which can shift the last bits, hence the tolerance.
            EXPECT_NEAR(hit.distance, best, 1e-3f);
        }
        const Vector3 centre{Rand(-100, 100), 0.0f, Rand(-100, 100)};
        const float r = Rand(0.5f, 12.0f);
        std::vector<Collider*> brute;
        for (Collider* c : all) {
            if (LayerMask::Contains(mask, c->gameObject().layer()) &&
                c->OverlapsSphere(centre, r)) {
                brute.push_back(c);
            }
        }
        // The same vector serves all 400 queries, so OverlapSphere has to replace its contents
        // rather than append to them.
        Physics::OverlapSphere(centre, r, overlaps, mask);
        // Vector equality includes the order: the overlaps must come back in the order the
        // colliders were created, which is the order of all.
        EXPECT_EQ(overlaps, brute);
    }
}

// Casts for the characters alone walk only as far as the characters stand; what they find
// must not change when those stand in a corner of a much larger level.
TEST(PhysicsTest, CastsForOneGroupAgreeWithTestingEveryColliderWhenItCrowdsInACorner) {
    Random::InitState(7);
    // Holds the NPC spheres alone. The level boxes stay out of it because the mask below never
    // selects them; they are there to make the level large.
    std::vector<Collider*> actors;
    for (int i = 0; i < 120; ++i) {
        GameObject* o = GameObject::Create("level" + std::to_string(i));
        o->transform().SetPosition({Rand(-100, 100), Rand(-2, 4), Rand(-100, 100)});
        o->AddComponent<BoxCollider>(Vector3{Rand(0.5f, 8), Rand(0.5f, 3), Rand(0.5f, 8)});
    }
    for (int i = 0; i < 40; ++i) {
        GameObject* o = GameObject::Create("npc" + std::to_string(i));
        o->SetLayer(LayerMask::kNpc);
        o->transform().SetPosition({Rand(20, 36), Rand(0, 2), Rand(20, 36)});
        actors.push_back(o->AddComponent<SphereCollider>(Rand(0.2f, 1.0f)));
    }
    Physics::SyncTransforms();
    const std::int32_t mask = LayerMask::Of(LayerMask::kNpc);
    // Guards against an empty success: if nearly all casts missed, the comparisons would agree
    // without proving much.
    int hits = 0;
    for (int q = 0; q < 400; ++q) {
        SCOPED_TRACE(q);
        // From inside the crowd, from the level around it, and from far across the level.
        const float spread = q % 3 == 0 ? 8.0f : q % 3 == 1 ? 30.0f : 100.0f;
        const Vector3 origin{28 + Rand(-spread, spread), Rand(0, 2), 28 + Rand(-spread, spread)};
        // A point within the crowd. Three casts in four aim at one, so that even origins far away
        // hit often; the fourth goes in a random level direction and may miss.
        const Vector3 towards{Rand(20, 36), Rand(0, 2), Rand(20, 36)};
        const Vector3 dir = q % 4 == 0 ? Vector3{Rand(-1, 1), 0.0f, Rand(-1, 1)}.normalized()
                                       : (towards - origin).normalized();
        const float radius = q % 2 == 0 ? 0.0f : Rand(0.1f, 2.5f);
        // The direction exactly as the query takes it (normalised once more), so that grazing
        // hits far away come out the same to the last bit.
        const Vector3 cast = dir.normalized();
        float best = Physics::kMaxDistance;
        Collider* expected = nullptr;
        for (Collider* c : actors) {
            float d;
            Vector3 p, n;
            // Same rule as in the test above, but with the direction normalised twice, which is
            // what allows the exact comparison of distances below.
            if (c->SphereCast(origin, radius, cast, best, d, p, n) && !(radius == 0 && d == 0) &&
                (expected == nullptr || d < best)) {
                best = d;
                expected = c;
            }
        }
        RaycastHit hit;
        const bool found =
            Physics::SphereCast(origin, radius, dir, hit, Physics::kMaxDistance, mask);
        ASSERT_EQ(found, expected != nullptr);
        if (found) {
            ++hits;
            EXPECT_EQ(hit.distance, best);  // ties go by the walk, not by registration
        }
        std::vector<RaycastHit> all;
        Physics::SphereCastAll(origin, radius, dir, all, Physics::kMaxDistance, mask);
        int brute = 0;
        for (Collider* c : actors) {
            float d;
            Vector3 p, n;
            // Each collider gets the full distance here, not the shrinking best. The exclusion for
            // rays starting inside is also absent, so a ray hit at distance 0 counts and has to be
            // in the SphereCastAll list too.
            brute += c->SphereCast(origin, radius, cast, Physics::kMaxDistance, d, p, n) ? 1 : 0;
        }
        EXPECT_EQ(static_cast<int>(all.size()), brute);
    }
    EXPECT_GT(hits, 100);
    Process::Reset();
}

// The objects lie along z: the wall around the origin, the sensor's near side at 5 - 0.5 = 4.5,
// and the far sphere's near side at 10 - 1 = 9.
TEST(PhysicsTest, RaysStartingInsideMissButSpheresOverlappingAtTheStartHitAtZero) {
    GameObject* wall = GameObject::Create("wall");
    wall->AddComponent<BoxCollider>(Vector3{2, 2, 2});
    GameObject* far = GameObject::Create("far");
    far->transform().SetPosition({0, 0, 10});
    far->AddComponent<SphereCollider>(1.0f);
    GameObject* sensor = GameObject::Create("sensor");
    sensor->transform().SetPosition({0, 0, 5});
    sensor->AddComponent<SphereCollider>(0.5f, Vector3{}, true);
    Physics::SyncTransforms();

    RaycastHit hit;
    // The ray starts at the wall's centre, so the wall is passed over and the sensor at 4.5 is the
    // nearest hit.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(&hit.collider->gameObject(), sensor);  // triggers are met unless ignored
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100.0f, LayerMask::Everything,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(&hit.collider->gameObject(), far);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-4f);
    // The same start with a radius of 0.5 overlaps the wall, which now wins with distance 0 over
    // the sensor.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::forward(), hit));
    EXPECT_EQ(&hit.collider->gameObject(), wall);
    EXPECT_EQ(hit.distance, 0.0f);
    // The segment ends at 8.5, half a unit short of the far sphere's surface at 9; the one to 9.5
    // goes through it. Both cross the sensor, which is ignored.
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 8.5f}, LayerMask::Everything,
                                   QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 9.5f}, LayerMask::Everything,
                                  QueryTriggerInteraction::Ignore));
    // Masks leave layers out.
    far->SetLayer(LayerMask::kNpc);
    // Files the far sphere again under its new layer before the masked query.
    Physics::SyncTransforms();
    // Nothing is left to hit: the wall contains the start, the sensor is an ignored trigger and
    // the far sphere is on a layer outside the mask.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100.0f,
                                  LayerMask::Of(LayerMask::kDefault),
                                  QueryTriggerInteraction::Ignore));
    std::vector<RaycastHit> hits;
    // Starting at z = -5, outside the wall, the cast meets all three. With the default arguments
    // it includes the trigger and the NPC layer, and the return value equals the size of the list,
    // which runs from near to far.
    EXPECT_EQ(Physics::SphereCastAll({0, 0, -5}, 0.2f, Vector3::forward(), hits), 3);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_LE(hits[0].distance, hits[1].distance);
    EXPECT_LE(hits[1].distance, hits[2].distance);
}

// Counts trigger calls and can switch its object off from inside one.
class TriggerProbe : public Behaviour {
public:
    int enters = 0;
    int exits = 0;
    bool offOnEnter = false;
    void OnTriggerEnter(Collider&) override {
        ++enters;
        if (offOnEnter) {
            // Deactivates the object while the physics step is still handing out events, so the
            // step has to cope with a trigger that goes away during its own callback.
            gameObject().SetActive(false);
        }
    }
    void OnTriggerExit(Collider&) override { ++exits; }
};

TEST(PhysicsTest, TriggersReportEnterOnceAndExitOnceOnlyForBodiesAndUnignoredLayers) {
    GameObject* zone = GameObject::Create("zone");
    zone->AddComponent<BoxCollider>(Vector3{4, 4, 4}, Vector3{}, true);
    auto* probe = zone->AddComponent<TriggerProbe>();
    GameObject* mover = GameObject::Create("mover");
    mover->transform().SetPosition({10, 0, 0});
    mover->AddComponent<SphereCollider>(0.5f);
    auto* moverProbe = mover->AddComponent<TriggerProbe>();
    auto* body = mover->AddComponent<Rigidbody>();
    // The test moves this body itself through SetPosition and lets Simulate find the new contacts.
    body->isKinematic = true;
    GameObject* still = GameObject::Create("still");  // no body: never triggers
    still->AddComponent<SphereCollider>(0.5f);

    Physics::Simulate(0.02f);
    // The object without a body already stands in the zone here, so a count of zero shows that it
    // raises no event.
    EXPECT_EQ(probe->enters, 0);
    mover->transform().SetPosition({1, 0, 0});
    Physics::Simulate(0.02f);
    // A second step without movement: the contact continues, and the counts below must stay at 1.
    Physics::Simulate(0.02f);
    EXPECT_EQ(probe->enters, 1);
    // Both sides of a contact are told, the moving body as well as the trigger.
    EXPECT_EQ(moverProbe->enters, 1);
    mover->transform().SetPosition({10, 0, 0});
    Physics::Simulate(0.02f);
    EXPECT_EQ(probe->exits, 1);
    EXPECT_EQ(moverProbe->exits, 1);

    mover->SetLayer(5);
    // The zone was left on its starting layer and the mover is now on 5. With the pair ignored,
    // standing in the middle of the zone raises no enter.
    Physics::IgnoreLayerCollision(0, 5);
    mover->transform().SetPosition({0, 0, 0});
    Physics::Simulate(0.02f);
    EXPECT_EQ(probe->enters, 1);
    // Lifting the rule while the mover stands still is enough for the next step to report an
    // enter, the zone's second.
    Physics::IgnoreLayerCollision(0, 5, false);
    probe->offOnEnter = true;
    Physics::Simulate(0.02f);
    EXPECT_EQ(probe->enters, 2);
    EXPECT_FALSE(zone->activeSelf());
    Physics::Simulate(0.02f);
    EXPECT_EQ(probe->exits, 1);  // switched off, not left
}

// What a set of queries meets, in the order met, with distances.
struct QueryResults {
    // Also holds markers with a null collider: -1 closes the casts of a query and -2 closes its
    // overlaps.
    std::vector<std::pair<Collider*, float>> hits;
    // Compares order, collider pointers and exact distances, without tolerance.
    bool operator==(const QueryResults&) const = default;
};

// The number of random draws does not depend on what is hit, so equal seeds ask the same 40
// questions even when the answers differ. It reseeds the shared generator, and later movement in
// the caller continues from that sequence.
QueryResults RunQueries(std::uint32_t seed) {
    Random::InitState(static_cast<int>(seed));
    QueryResults out;
    std::vector<RaycastHit> hits;
    std::vector<Collider*> overlaps;
    for (int q = 0; q < 40; ++q) {
        const Vector3 origin{Rand(-60, 60), Rand(0, 2), Rand(-60, 60)};
        const Vector3 dir = Vector3{Rand(-1, 1), Rand(-0.1f, 0.1f), Rand(-1, 1)}.normalized();
        const float radius = q % 3 == 0 ? 0.0f : Rand(0.2f, 2.5f);
        const std::int32_t mask =
            q % 2 == 0 ? LayerMask::Everything : LayerMask::Of(LayerMask::kNpc) | LayerMask::Of(1);
        Physics::SphereCastAll(origin, radius, dir, hits, Physics::kMaxDistance, mask);
        for (const RaycastHit& h : hits) {
            out.hits.emplace_back(h.collider, h.distance);
        }
        RaycastHit nearest;
        if (Physics::SphereCast(origin, radius, dir, nearest, 50.0f, mask)) {
            out.hits.emplace_back(nearest.collider, nearest.distance);
        }
        // Without a marker, a collider missing from one list and added to the next could still
        // give an equal sequence.
        out.hits.emplace_back(nullptr, -1.0f);
        Physics::OverlapSphere(origin, Rand(1, 8), overlaps, mask);
        for (Collider* c : overlaps) {
            out.hits.emplace_back(c, 0.0f);
        }
        out.hits.emplace_back(nullptr, -2.0f);
    }
    return out;
}

// Each step files only the bodies again, where they moved to; queries must meet the same
// colliders in the same order as after filing everything from scratch.
TEST(PhysicsTest, MovingBodiesLeaveTheGridAsFilingFromScratchWould) {
    Random::InitState(5);
    std::vector<GameObject*> statics;
    for (int i = 0; i < 150; ++i) {
        GameObject* o = GameObject::Create("s" + std::to_string(i));
        o->SetLayer(Random::Range(0, 3));
        o->transform().SetPosition({Rand(-60, 60), Rand(0, 2), Rand(-60, 60)});
        if (i % 2 == 0) {
            o->AddComponent<BoxCollider>(Vector3{Rand(0.5f, 5), 2, Rand(0.5f, 20)});
        } else {
            o->AddComponent<SphereCollider>(Rand(0.3f, 2.0f));
        }
        statics.push_back(o);
    }
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 40; ++i) {
        GameObject* o = GameObject::Create("b" + std::to_string(i));
        // Puts 10 bodies on layer 1 and 30 on the NPC layer, the two layers that the odd queries
        // in RunQueries select.
        o->SetLayer(i % 4 == 0 ? 1 : LayerMask::kNpc);
        o->transform().SetPosition({Rand(-60, 60), 0, Rand(-60, 60)});
        auto* body = o->AddComponent<Rigidbody>();
        body->isKinematic = true;
        o->AddComponent<SphereCollider>(0.5f);
        // A part on a child moves with the body; some bodies are large enough to span cells.
        GameObject* part = GameObject::Create("part", o);
        part->transform().SetLocalPosition({0, 1.5f, 0});
        if (i % 10 == 0) {
            part->AddComponent<BoxCollider>(Vector3{30, 1, 2});
        } else {
            part->AddComponent<SphereCollider>(0.3f);
        }
        bodies.push_back(o);
    }
    // Files everything once, so that the steps below start from a complete grid and update it from
    // there.
    Physics::SyncTransforms();
    for (int step = 1; step <= 60; ++step) {
        SCOPED_TRACE(step);
        for (GameObject* o : bodies) {
            const Vector3 p = o->transform().position();
            // Bodies drift up to 3 units per axis and step. The limit of 70 lets them walk 10
            // units past the square of 60 in which everything was first placed.
            o->transform().SetPosition({std::clamp(p.x + Rand(-3, 3), -70.0f, 70.0f), 0,
                                        std::clamp(p.z + Rand(-3, 3), -70.0f, 70.0f)});
        }
        if (step % 7 == 0) {  // a collider without a body changes layer
            statics[static_cast<std::size_t>(step)]->SetLayer(LayerMask::kNpc);
        }
        if (step % 11 == 0) {  // a body leaves, another comes back
            bodies[static_cast<std::size_t>(step % 40)]->SetActive(false);
            bodies[static_cast<std::size_t>((step + 1) % 40)]->SetActive(true);
        }
        Physics::Simulate(0.02f);
        // Checks at every fifth step. The check itself files everything anew, so the steps in
        // between let differences from the partial updates build up.
        if (step % 5 != 0) {
            continue;
        }
        // Has to run before SyncTransforms, which replaces the grid state under test. The same
        // seed then repeats the same queries for comparison.
        const QueryResults incremental = RunQueries(static_cast<std::uint32_t>(step));
        Physics::SyncTransforms();
        const QueryResults fromScratch = RunQueries(static_cast<std::uint32_t>(step));
        ASSERT_EQ(incremental.hits.size(), fromScratch.hits.size());
        EXPECT_TRUE(incremental == fromScratch);
    }
}

// Records which colliders are inside its trigger, from the events alone.
class TriggerBook : public Behaviour {
public:
    std::vector<Collider*> inside;
    // Stays true once set. std::erase removes all copies of a collider on exit, so inside alone
    // would forget a doubled enter.
    bool twice = false;
    void OnTriggerEnter(Collider& other) override {
        // Searches before the push below; afterwards the collider would find itself.
        twice = twice || std::find(inside.begin(), inside.end(), &other) != inside.end();
        inside.push_back(&other);
    }
    void OnTriggerExit(Collider& other) override { std::erase(inside, &other); }
};

// Few bodies are looked at one by one, many through the trigger's cells: both must report
// exactly the bodies that touch each trigger.
TEST(PhysicsTest, TriggerContactsMatchTestingEveryPairWithFewAndManyBodies) {
    for (const int count : {10, 120}) {
        SCOPED_TRACE(count);
        // Without this, bodies from the round of 10 could touch the new zones and be reported,
        // although expected knows only this round's movers.
        platform::engine::Process::Reset();
        Random::InitState(count);
        std::vector<std::pair<Collider*, TriggerBook*>> triggers;
        for (int i = 0; i < 6; ++i) {
            GameObject* zone = GameObject::Create("zone");
            zone->transform().SetPosition({Rand(-30, 30), 0, Rand(-30, 30)});
            // The two branches yield unrelated pointer types, so one is cast to the common base to
            // give the expression a type.
            Collider* c = i % 2 == 0
                              ? static_cast<Collider*>(zone->AddComponent<BoxCollider>(
                                    Vector3{Rand(2, 12), 4, Rand(2, 12)}, Vector3{}, true))
                              : zone->AddComponent<SphereCollider>(Rand(1, 6), Vector3{}, true);
            triggers.emplace_back(c, zone->AddComponent<TriggerBook>());
        }
        std::vector<SphereCollider*> movers;
        for (int i = 0; i < count; ++i) {
            GameObject* o = GameObject::Create("m");
            o->transform().SetPosition({Rand(-35, 35), 0, Rand(-35, 35)});
            o->AddComponent<Rigidbody>()->isKinematic = true;
            movers.push_back(o->AddComponent<SphereCollider>(0.5f));
        }
        for (int step = 0; step < 40; ++step) {
            for (SphereCollider* m : movers) {
                const Vector3 p = m->transform().position();
                m->transform().SetPosition({p.x + Rand(-2, 2), 0, p.z + Rand(-2, 2)});
            }
            Physics::Simulate(0.02f);
            for (auto& [trigger, book] : triggers) {
                std::vector<Collider*> expected;
                for (SphereCollider* m : movers) {
                    // Uses the centre and radius the engine last synced, so both sides judge the
                    // same shape. Zones may overlap one another, but they have no bodies and so
                    // must not appear in the books.
                    if (trigger->OverlapsSphere(m->syncedCenter(), m->syncedRadius())) {
                        expected.push_back(m);
                    }
                }
                std::vector<Collider*> reported = book->inside;
                // The order in which events arrive is not part of the check, so both lists are
                // sorted by pointer.
                std::sort(reported.begin(), reported.end());
                std::sort(expected.begin(), expected.end());
                ASSERT_EQ(reported, expected) << "step " << step;
                EXPECT_FALSE(book->twice);
            }
        }
    }
}

TEST(PhysicsTest, ConstraintsFreezeTheAxesTheyName) {
    GameObject* o = GameObject::Create("display");
    auto* body = o->AddComponent<Rigidbody>();
    // In two's complement -5 has all bits set except the one worth 4, the bit that would freeze
    // vertical movement.
    body->constraints = -5;  // everything but the vertical position
    body->velocity = {3, 0, 3};
    body->angularVelocity = {0, 90, 0};
    // 50 steps of 0.02 make one second.
    for (int i = 0; i < 50; ++i) {
        Physics::Simulate(0.02f);
    }
    EXPECT_EQ(o->transform().position().x, 0.0f);
    EXPECT_EQ(o->transform().position().z, 0.0f);
    // At 9.81 a body falls about 4.9 units in one second; -4 leaves room for the way the steps add
    // up.
    EXPECT_LT(o->transform().position().y, -4.0f);  // a second of gravity
    EXPECT_EQ(o->transform().rotation(), Quaternion::identity());
    body->constraints = RigidbodyConstraints::None;
    body->useGravity = false;
    body->velocity = {1, 0, 0};
    // The new velocity replaces what the fall had built up. One step of a full second at speed 1
    // moves x from 0 to 1.
    Physics::Simulate(1.0f);
    EXPECT_NEAR(o->transform().position().x, 1.0f, 1e-4f);
}

}  // namespace

}  // namespace physics_test
