/*
 * Exercises collision queries, trigger callbacks and rigidbody stepping on scenes that each test
 * builds for itself. One test compares random sphere casts and overlaps with a plain loop over the
 * colliders, and the others use hand-placed shapes whose distances can be worked out on paper.
 * Query tests place or relabel objects and then call SyncTransforms before asking anything.
 * Trigger and rigidbody tests go through Simulate instead, and read the results from counters or
 * from the transform afterwards.
 */
#include "platform/engine/Physics.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/BoxCollider.h"
#include "platform/engine/Collider.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/SphereCollider.h"

using namespace platform::engine;

namespace {

float Rand(float lo, float hi) {
    return Random::Range(lo, hi);
}

// The grid must give exactly what testing every collider gives.
TEST(PhysicsTest, GridQueriesAgreeWithTestingEveryCollider) {
    // The fixed seed gives the same field and the same queries on every run, so a failing q can be
    // reproduced. Adding, removing or reordering a Rand call changes every value drawn after it.
    Random::InitState(99);
    std::vector<Collider*> all;
    for (int i = 0; i < 300; ++i) {
        GameObject* o = GameObject::Create("c" + std::to_string(i));
        o->SetLayer(Random::Range(0, 4) == 0 ? LayerMask::kNpc : Random::Range(0, 3));
        o->transform().SetPosition({Rand(-100, 100), Rand(-2, 4), Rand(-100, 100)});
        if (i % 3 == 0) {
            all.push_back(o->AddComponent<BoxCollider>(
                Vector3{Rand(0.2f, 6), Rand(0.2f, 3), Rand(0.2f, 30)}));
        } else {
            all.push_back(o->AddComponent<SphereCollider>(Rand(0.2f, 2.0f)));
        }
    }
    // One collider spanning the whole field, as a floor does.
    all.push_back(GameObject::Create("floor")->AddComponent<BoxCollider>(Vector3{240, 1, 240}));
    // One sync serves all 400 queries because nothing moves inside the loop.
    Physics::SyncTransforms();
    // Reused across queries, so OverlapSphere has to replace the old contents; if it appended, the
    // comparison with brute would fail.
    std::vector<Collider*> overlaps;
    for (int q = 0; q < 400; ++q) {
        SCOPED_TRACE(q);
        const Vector3 origin{Rand(-120, 120), Rand(-1, 3), Rand(-120, 120)};
        const Vector3 dir = Vector3{Rand(-1, 1), Rand(-0.2f, 0.2f), Rand(-1, 1)}.normalized();
        // The remainders mix the cases: even q casts a thin ray and odd q a real sphere, every
        // fifth q has the longest reach, and every fourth sees all layers. For example q = 5 is a
        // sphere with kMaxDistance that sees layer 2 and kNpc, while q = 4 is a ray of random
        // length that sees everything.
        const float radius = q % 2 == 0 ? 0.0f : Rand(0.1f, 2.5f);
        const float maxDistance = q % 5 == 0 ? Physics::kMaxDistance : Rand(1, 80);
        const std::int32_t mask = q % 4 == 0
                                      ? LayerMask::Everything
                                      : LayerMask::Of(q % 3) | LayerMask::Of(LayerMask::kNpc);
        // The reach shrinks to the nearest hit so far, so later colliders are only asked about
        // that distance. A hit at exactly maxDistance still counts when it is the first one, which
        // is why the condition below tests expected before comparing d with best.
        float best = maxDistance;
        Collider* expected = nullptr;
        for (Collider* c : all) {
            if (!LayerMask::Contains(mask, c->gameObject().layer())) {
                continue;
            }
            float d;
            Vector3 p, n;
            // A zero-radius cast that reports distance 0 began inside the collider, and the
            // physics query treats that as a miss. A sphere with a real radius keeps its hit at 0.
            if (c->SphereCast(origin, radius, dir, best, d, p, n) && !(radius == 0 && d == 0) &&
                (expected == nullptr || d < best)) {
                best = d;
                expected = c;
            }
        }
        RaycastHit hit;
        const bool found = Physics::SphereCast(origin, radius, dir, hit, maxDistance, mask);
        ASSERT_EQ(found, expected != nullptr);
        if (found) {
            // Only the distance is compared, so two colliders at the same distance may be reported
            // either way.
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
        Physics::OverlapSphere(centre, r, overlaps, mask);
        // Vectors compare element by element, so this demands the order in which the colliders
        // were created as well as the same set.
        EXPECT_EQ(overlaps, brute);
    }
}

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
    // The ray starts inside the wall, which is centred on the origin, so the wall is passed over
    // and the sensor at z = 5 is the first hit.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(&hit.collider->gameObject(), sensor);  // triggers are met unless ignored
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100.0f, LayerMask::Everything,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(&hit.collider->gameObject(), far);
    // The sphere is centred at z = 10 with radius 1, so its near face is at 10 - 1 = 9.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-4f);
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::forward(), hit));
    EXPECT_EQ(&hit.collider->gameObject(), wall);
    EXPECT_EQ(hit.distance, 0.0f);
    // The near face of far is at z = 9, so a segment ending at 8.5 stops short of it and one
    // ending at 9.5 crosses it.
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 8.5f}, LayerMask::Everything,
                                   QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 9.5f}, LayerMask::Everything,
                                  QueryTriggerInteraction::Ignore));
    // Masks leave layers out.
    far->SetLayer(LayerMask::kNpc);
    Physics::SyncTransforms();
    // Nothing is left to hit: far is now on another layer, the sensor is ignored as a trigger, and
    // the wall contains the start point.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100.0f,
                                  LayerMask::Of(LayerMask::kDefault),
                                  QueryTriggerInteraction::Ignore));
    std::vector<RaycastHit> hits;
    // Starting at z = -5 puts the origin outside the wall, so wall, sensor and far all lie ahead.
    // The default mask still includes kNpc and the default trigger setting still meets the sensor.
    // Hits must come nearest first.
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
    // The test moves this body only by setting its transform, and a kinematic body is enough for
    // the pair to raise trigger calls.
    body->isKinematic = true;
    GameObject* still = GameObject::Create("still");  // no body: never triggers
    still->AddComponent<SphereCollider>(0.5f);

    Physics::Simulate(0.02f);
    EXPECT_EQ(probe->enters, 0);
    mover->transform().SetPosition({1, 0, 0});
    Physics::Simulate(0.02f);
    // The second step changes nothing, so the counts of 1 below show that enter is raised when an
    // overlap begins and not on each step. They also show that still, which has sat inside the
    // zone from the start, adds nothing.
    Physics::Simulate(0.02f);
    EXPECT_EQ(probe->enters, 1);
    EXPECT_EQ(moverProbe->enters, 1);
    mover->transform().SetPosition({10, 0, 0});
    Physics::Simulate(0.02f);
    EXPECT_EQ(probe->exits, 1);
    EXPECT_EQ(moverProbe->exits, 1);

    // The layer changes while the mover is outside the zone, so the next overlap is the first one
    // judged under the ignored pair of layers 0 and 5.
    mover->SetLayer(5);
    Physics::IgnoreLayerCollision(0, 5);
    mover->transform().SetPosition({0, 0, 0});
    Physics::Simulate(0.02f);
    EXPECT_EQ(probe->enters, 1);
    Physics::IgnoreLayerCollision(0, 5, false);
    // The mover already sits at the zone's centre, so allowing the layer pair again is enough to
    // raise an enter on the next step without any movement. That enter switches the zone off from
    // inside its own callback, which the step must survive.
    probe->offOnEnter = true;
    Physics::Simulate(0.02f);
    EXPECT_EQ(probe->enters, 2);
    EXPECT_FALSE(zone->activeSelf());
    Physics::Simulate(0.02f);
    EXPECT_EQ(probe->exits, 1);  // switched off, not left
}

TEST(PhysicsTest, ConstraintsFreezeTheAxesTheyName) {
    GameObject* o = GameObject::Create("display");
    auto* body = o->AddComponent<Rigidbody>();
    // In two's complement -5 has every bit set except the one worth 4, so that single cleared bit
    // leaves vertical movement free.
    body->constraints = -5;  // everything but the vertical position
    body->velocity = {3, 0, 3};
    body->angularVelocity = {0, 90, 0};
    // Fifty steps of 0.02 make one second.
    for (int i = 0; i < 50; ++i) {
        Physics::Simulate(0.02f);
    }
    // Exact comparison is intended: a frozen axis must not drift at all, even with a velocity of 3
    // set on it.
    EXPECT_EQ(o->transform().position().x, 0.0f);
    EXPECT_EQ(o->transform().position().z, 0.0f);
    EXPECT_LT(o->transform().position().y, -4.0f);  // a second of gravity
    EXPECT_EQ(o->transform().rotation(), Quaternion::identity());
    // Setting the velocity again also discards the falling speed gathered above, so one step of
    // 1.0 at speed 1 moves the body from x = 0 to x = 1.
    body->constraints = RigidbodyConstraints::None;
    body->useGravity = false;
    body->velocity = {1, 0, 0};
    Physics::Simulate(1.0f);
    EXPECT_NEAR(o->transform().position().x, 1.0f, 1e-4f);
}

}  // namespace
