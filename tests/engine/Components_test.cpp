/*
 * Checks how components are found on objects, through the hierarchy and across the scene, and when
 * destroyed ones disappear. Searches match derived types and pass over inactive objects unless
 * told otherwise. Destroy takes effect only when FrameLoop::Step finishes the frame, while
 * DestroyImmediate acts at once, even inside an Update.
 */
#include <gtest/gtest.h>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRef.h"

namespace components_test {

namespace {

using platform::engine::Behaviour;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Object;
using platform::engine::ObjectRef;

// Armour derives from Health, so a search for Health must find both; Weapon is unrelated to
// either.
struct Health : Behaviour {};
struct Armour : Health {};
struct Weapon : Behaviour {};

TEST(ComponentsTest, GetComponentFamilyFindsByTypeAndDerivedType) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root);
    GameObject* hidden = GameObject::Create("hidden", child);
    hidden->SetActive(false);
    auto* rootHealth = root->AddComponent<Health>();
    auto* armour = child->AddComponent<Armour>();
    auto* hiddenWeapon = hidden->AddComponent<Weapon>();

    EXPECT_EQ(root->GetComponent<Health>(), rootHealth);
    EXPECT_EQ(child->GetComponent<Health>(), armour);  // derived type matches
    EXPECT_EQ(root->GetComponent<Weapon>(), nullptr);
    EXPECT_EQ(root->GetComponentsInChildren<Health>(), (std::vector<Health*>{rootHealth, armour}));
    EXPECT_EQ(root->GetComponentInChildren<Weapon>(), nullptr);
    // The weapon's object is inactive, so it is found only when the flag asks for inactive objects
    // too.
    EXPECT_EQ(root->GetComponentInChildren<Weapon>(true), hiddenWeapon);
    EXPECT_EQ(hidden->GetComponentInParent<Armour>(), armour);
    EXPECT_EQ(armour->GetComponent<Armour>(), armour);
}

TEST(ComponentsTest, FindObjectsOfTypeSkipsInactiveUnlessAsked) {
    auto* a = GameObject::Create("a")->AddComponent<Health>();
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    auto* b = off->AddComponent<Health>();
    auto* c = GameObject::Create("c")->AddComponent<Armour>();

    EXPECT_EQ(Object::FindObjectOfType<Health>(), a);
    EXPECT_EQ(Object::FindObjectsOfType<Health>(), (std::vector<Health*>{a, c}));
    // With inactive objects included, b takes its place between a and c, in order of creation.
    EXPECT_EQ(Object::FindObjectsOfType<Health>(true), (std::vector<Health*>{a, b, c}));
    EXPECT_EQ(Object::FindObjectOfType<Weapon>(), nullptr);

    GameObject::Destroy(&a->gameObject());
    FrameLoop::Step();
    // After the step a is gone and b is still inactive, which leaves c, an Armour, as the first
    // match for Health.
    EXPECT_EQ(Object::FindObjectOfType<Health>(), c);
}

TEST(ComponentsTest, ObjectRefReadsNullAfterDestructionNotBefore) {
    GameObject* go = GameObject::Create("go");
    auto* health = go->AddComponent<Health>();
    ObjectRef<Health> ref(health);
    // A reference to a base type made from another reference follows the same object, and so turns
    // null along with it.
    ObjectRef<Behaviour> base(ref);
    ObjectRef<GameObject> objectRef(go);
    EXPECT_TRUE(ref);
    Object::Destroy(go);
    EXPECT_EQ(ref.get(), health);  // pending until the end of the frame
    FrameLoop::Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(base, nullptr);
    EXPECT_EQ(objectRef, nullptr);
    ObjectRef<Health> empty;
    EXPECT_EQ(empty, nullptr);
}

TEST(ComponentsTest, DestroyImmediateDuringUpdateIsSafe) {
    // Update dereferences the pointer without a check, so it has to be set before the first Step.
    struct Victim : Behaviour {
        int* updates = nullptr;
        void Update() override { ++*updates; }
    };
    struct Assassin : Behaviour {
        GameObject* victim = nullptr;
        void Update() override {
            if (victim) {
                DestroyImmediate(victim);
                // Cleared so that the second and third frames do not destroy the same object
                // again.
                victim = nullptr;
            }
        }
    };
    int updates = 0;
    // Created before the victim so that its Update comes first; the expected count of zero depends
    // on this order.
    auto* assassin = GameObject::Create("assassin")->AddComponent<Assassin>();
    GameObject* victim = GameObject::Create("victim");
    victim->AddComponent<Victim>()->updates = &updates;
    assassin->victim = victim;
    FrameLoop::Step(3);
    EXPECT_EQ(updates, 0);  // removed before its turn in the first frame
    EXPECT_EQ(GameObject::Find("victim"), nullptr);
}

}  // namespace

}  // namespace components_test
