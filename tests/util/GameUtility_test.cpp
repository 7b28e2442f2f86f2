#include "util/GameUtility.h"

#include <gtest/gtest.h>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace game_utility_test {

using platform::engine::Behaviour;
using platform::engine::GameObject;
using platform::engine::Transform;

namespace {

class Marker : public Behaviour {};

// root
//   A
//     Target   (grandchild, first in depth-first order)
//     A1
//       Deep
//   B
//     Deep     (second "Deep": A's subtree is searched first)
//   Target     (later direct child: direct children come first)
//   Hidden (inactive)
//     Inside
class FindDeepChildTest : public testing::Test {
protected:
    void SetUp() override {
        root = GameObject::Create("root");
        GameObject* a = GameObject::Create("A", root);
        grandchildTarget = GameObject::Create("Target", a);
        GameObject* a1 = GameObject::Create("A1", a);
        deepUnderA = GameObject::Create("Deep", a1);
        GameObject* b = GameObject::Create("B", root);
        GameObject::Create("Deep", b);
        directTarget = GameObject::Create("Target", root);
        directTarget->AddComponent<Marker>();
        GameObject* hidden = GameObject::Create("Hidden", root);
        inside = GameObject::Create("Inside", hidden);
        hidden->SetActive(false);
    }
    GameObject* root = nullptr;
    GameObject* grandchildTarget = nullptr;
    GameObject* directTarget = nullptr;
    GameObject* deepUnderA = nullptr;
    GameObject* inside = nullptr;
};

TEST_F(FindDeepChildTest, DirectChildrenFirstThenSubtreesInChildOrder) {
    EXPECT_EQ(GameUtility::FindDeepChild(*root, "Target"), &directTarget->transform());
    EXPECT_EQ(GameUtility::FindDeepChild(*root, "Deep"), &deepUnderA->transform());
    EXPECT_EQ(GameUtility::FindDeepChild(root->transform(), "Inside"), &inside->transform());
    EXPECT_EQ(GameUtility::FindDeepChild(*root, "root"), nullptr);  // not itself
    EXPECT_EQ(GameUtility::FindDeepChild(*root, "Missing"), nullptr);
    EXPECT_EQ(GameUtility::FindDeepChild(*root, "A/A1"), nullptr);  // names, not paths
    EXPECT_EQ(GameUtility::FindDeepChild(static_cast<Transform*>(nullptr), "A"), nullptr);
    // From A, its own child named Target comes first.
    EXPECT_EQ(GameUtility::FindDeepChild(root->GetChild(0), "Target"),
              &grandchildTarget->transform());
}

TEST_F(FindDeepChildTest, TypedFormReturnsTheFoundObjectsComponent) {
    EXPECT_EQ(GameUtility::FindDeepChild<Marker>(*root, "Target"),
              directTarget->GetComponent<Marker>());
    EXPECT_EQ(GameUtility::FindDeepChild<Marker>(*root, "Deep"), nullptr);
    EXPECT_EQ(GameUtility::FindDeepChild<Marker>(*root, "Missing"), nullptr);
    EXPECT_EQ(GameUtility::FindDeepChild<GameObject>(root->transform(), "Inside"), inside);
    // The first match decides: a later object with the component is not looked for.
    EXPECT_EQ(GameUtility::FindDeepChild<Marker>(*root->GetChild(0), "Target"), nullptr);
}

}  // namespace

}  // namespace game_utility_test
