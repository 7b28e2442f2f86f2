/*
 * Pins down the rotation maths and the object tree that builds on it. The quaternion cases fix the
 * conventions: forward is +Z, right is +X, up is +Y, and Euler angles are in degrees. The
 * transform cases then check that a world value is the local one scaled, turned and moved by the
 * parents, and that world setters solve back for the local value. The hierarchy cases cover child
 * order, lookups and refused parenting. Vectors and rotations are compared with a tolerance
 * because sines and cosines leave small remainders.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Quaternion.h"

namespace transform_test {

namespace {

using platform::engine::GameObject;
using platform::engine::Quaternion;
using platform::engine::Vector3;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Same rotation: q and -q are equal rotations.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    // For unit quaternions the dot product is the cosine of half the angle between them: 1 for
    // equal ones, -1 for q and -q, hence the absolute value.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-5f);
}

TEST(QuaternionTest, EulerRotatesAxesAsExpected) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},  // yaw turns right
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},   // pitch looks down
        {{0, 0, 90}, Vector3::right(), Vector3::up()},       // roll
        {{0, 180, 0}, Vector3::right(), Vector3::left()},
        // Z first, then X, then Y: right -> up (roll) -> forward (pitch 90 turns up to +Z)
        // -> right (yaw 90).
        {{90, 90, 90}, Vector3::right(), Vector3::right()},
        {{90, 90, 90}, Vector3::forward(), Vector3::down()},
    };
    // The last case traced: roll leaves forward as it is, pitch 90 turns it down, and yaw leaves
    // down as it is.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    // The pitch stays below 90 or above 270 in each case; past straight up or down the same
    // rotation is described by another triple, and the angles would not come back as given.
    const Vector3 cases[] = {{0, 0, 0},   {10, 20, 30},   {350, 10, 5}, {45, 270, 180},
                             {89, 30, 0}, {271, 100, 40}, {0, 359, 1},  {30, 0, 300}};
    for (const Vector3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Quaternion q = Quaternion::Euler(e);
        // The tolerance is wider than usual since pitches of 89 and 271 lie close to the poles,
        // where small errors in the quaternion grow in the angles.
        ExpectNear(q.eulerAngles(), e, 2e-3f);
        ExpectSameRotation(Quaternion::Euler(q.eulerAngles()), q);
    }
    // Straight down: yaw and roll collapse, the rotation is kept.
    const Quaternion gimbal = Quaternion::Euler(90, 40, 20);
    // At pitch 90 only yaw minus roll matters: yaw 40 with roll 20 is the same rotation as yaw 20
    // with roll 0. The angles may therefore differ, and only the rotation is compared.
    ExpectSameRotation(Quaternion::Euler(gimbal.eulerAngles()), gimbal);
}

TEST(QuaternionTest, InverseLookRotationAndSlerp) {
    const Quaternion q = Quaternion::Euler(12, 34, 56);
    ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::identity());
    const Vector3 dir = Vector3{1, 2, 3}.normalized();
    ExpectNear(Quaternion::LookRotation(dir) * Vector3::forward(), dir);
    // Looking along the up axis leaves the roll open, so just the forward direction is checked.
    ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
    const Quaternion half =
        Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    ExpectSameRotation(half, Quaternion::Euler(0, 45, 0));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f,
                1e-3f);
    ExpectNear(Quaternion::FromToRotation(Vector3::forward(), Vector3::up()) * Vector3::forward(),
               Vector3::up());
}

TEST(TransformTest, WorldValuesComposeThroughParents) {
    GameObject* root = GameObject::Create("root");
    root->transform().SetLocalPosition({10, 0, 0});
    root->transform().SetLocalEulerAngles({0, 90, 0});
    root->transform().SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child", root);
    child->transform().SetLocalPosition({0, 0, 1});

    // Scale turns (0, 0, 1) into (0, 0, 2), yaw 90 swings that to (2, 0, 0), and the root's
    // position makes it (12, 0, 0).
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().forward(), Vector3::right());
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});
    ExpectNear(root->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});

    child->transform().SetPosition({10, 5, -4});
    ExpectNear(child->transform().position(), {10, 5, -4});
    // The way back: minus the root's position leaves (0, 5, -4), undoing the yaw gives (4, 5, 0),
    // and halving gives (2, 2.5, 0).
    ExpectNear(child->transform().localPosition(), {2, 2.5f, 0});

    child->transform().SetRotation(Quaternion::identity());
    // The parent's yaw of 90 has to be cancelled for the child to have no rotation in the world.
    ExpectSameRotation(child->transform().localRotation(), Quaternion::Euler(0, -90, 0));

    child->transform().SetPositionAndRotation({0, 0, 0}, Quaternion::Euler(0, 180, 0));
    ExpectNear(child->transform().forward(), Vector3::back());
}

TEST(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPositionAndRotation({5, 0, 0}, Quaternion::Euler(0, 90, 0));
    GameObject* a = GameObject::Create("a");
    a->transform().SetLocalPosition({1, 2, 3});
    GameObject* b = GameObject::Create("b");
    b->transform().SetLocalPosition({1, 2, 3});

    // With true the world pose is kept and the local values are worked out anew; with false,
    // below, it is the other way round.
    a->SetParent(parent, true);
    ExpectNear(a->transform().position(), {1, 2, 3});
    ExpectNear(a->transform().forward(), Vector3::forward());

    b->SetParent(parent, false);
    ExpectNear(b->transform().localPosition(), {1, 2, 3});
    // Under yaw 90 the local (1, 2, 3) becomes (3, 2, -1); adding the parent's (5, 0, 0) gives (8,
    // 2, -1).
    ExpectNear(b->transform().position(), {8, 2, -1});

    // A null parent makes the object a root again, and by default the world pose is kept. Only b
    // is left under the parent.
    a->SetParent(nullptr);
    ExpectNear(a->transform().position(), {1, 2, 3});
    EXPECT_EQ(parent->childCount(), 1);
}

TEST(TransformTest, LookAtTurnsForwardToTarget) {
    GameObject* eye = GameObject::Create("eye");
    eye->transform().SetPosition({1, 1, 1});
    eye->transform().LookAt(Vector3{1, 1, 11});
    ExpectNear(eye->transform().forward(), Vector3::forward());
    // The direction is target minus position, here (-10, 0, 0). The up check makes sure that the
    // turn adds no roll.
    eye->transform().LookAt(Vector3{-9, 1, 1});
    ExpectNear(eye->transform().forward(), Vector3::left());
    ExpectNear(eye->transform().up(), Vector3::up());
}

TEST(HierarchyTest, ChildrenAreOrderedAndFoundByIndexPathAndName) {
    GameObject* root = GameObject::Create("Canvas");
    GameObject* hud = GameObject::Create("Hud", root);
    GameObject::Create("Score", hud);
    GameObject* other = GameObject::Create("Other", root);
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->GetChild(0), hud);
    EXPECT_EQ(root->GetChild(1), other);
    // Past the end the object's GetChild returns null while the transform's throws, so the two
    // cannot be swapped freely.
    EXPECT_EQ(root->GetChild(2), nullptr);
    EXPECT_THROW(root->transform().GetChild(5), std::out_of_range);

    other->transform().SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), other);
    EXPECT_EQ(hud->transform().GetSiblingIndex(), 1);

    // The transform's path starts at its children and leaves out its own name, whereas
    // GameObject::Find wants the path from a root, or a bare name at any depth.
    ASSERT_NE(root->transform().Find("Hud/Score"), nullptr);
    EXPECT_EQ(root->transform().Find("Hud/Missing"), nullptr);
    EXPECT_EQ(GameObject::Find("Canvas/Hud/Score"), hud->GetChild(0));
    EXPECT_EQ(GameObject::Find("/Hud/Score"), nullptr);  // rooted path: Hud is no root
    EXPECT_EQ(GameObject::Find("Score"), hud->GetChild(0));

    // Find sees active objects only.
    hud->SetActive(false);
    // Score itself was never switched off; an inactive parent is enough to hide it.
    EXPECT_EQ(GameObject::Find("Score"), nullptr);
    EXPECT_EQ(GameObject::Find("Canvas/Hud/Score"), nullptr);
}

TEST(HierarchyTest, ParentingUnderOwnDescendantIsRefused) {
    platform::engine::LogCapture log;
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root);
    // Accepting this would close a loop that no root leads to. Each refusal logs one error and
    // leaves both parents as they were.
    root->SetParent(child);
    root->SetParent(root);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(child->parent(), root);
    EXPECT_EQ(log.Messages(platform::engine::LogLevel::Error).size(), 2u);
}

TEST(HierarchyTest, TagsAndLayers) {
    GameObject* player = GameObject::Create("Player");
    player->SetTag("Player");
    player->SetLayer(8);
    GameObject::Create("Enemy")->SetTag("Enemy");
    // An object that was given no tag still has one, so code must not test for an empty string.
    EXPECT_EQ(GameObject::Create("plain")->tag(), "Untagged");
    EXPECT_EQ(GameObject::FindWithTag("Player"), player);
    EXPECT_TRUE(player->CompareTag("Player"));
    EXPECT_EQ(player->layer(), 8);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 1u);
    EXPECT_EQ(GameObject::FindWithTag("Nobody"), nullptr);
}

}  // namespace

}  // namespace transform_test
