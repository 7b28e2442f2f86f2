/*
 * Plays the shooter kit over simulated time and checks weapons, grenades, enemies, the player's
 * death, sound and pickups. The fixture builds the world and a player, hangs weapons under the
 * player's list and answers the grenade hooks from its own counter. Tests set input fields or call
 * components directly, run the frame loop and read the resulting state. KitHooks is one shared set
 * of callbacks through which the kit asks the game for answers and reports events; the lambdas
 * refer to locals of the test, so frames must not run after those are gone.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioRecord.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRef.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Process.h"
#include "platform/engine/SphereCollider.h"
#include "platform/engine/Time.h"
#include "platform/fpskit/AimBot.h"
#include "platform/fpskit/AmmoPickup.h"
#include "platform/fpskit/BodyPart.h"
#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/EnemyPool.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/FpsWorld.h"
#include "platform/fpskit/HealthPickup.h"
#include "platform/fpskit/KitAudio.h"
#include "platform/fpskit/KitHooks.h"
#include "platform/fpskit/NPCRegistry.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"
#include "platform/fpskit/WeaponPickup.h"

namespace kit_test {

using namespace platform::fpskit;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Time;
using platform::engine::Vector3;

namespace {

// The kit's world with a player holding a rifle (8, automatic), a pistol (7, semi-automatic),
// a knife (1, melee) and the grenade slot (9).
struct KitFixture {
    FpsWorld* world;
    FPSPlayer* player;
    // The stored count that the two grenade hooks read and write.
    int grenades = 0;

    KitFixture() {
        world = GameObject::Create("FpsWorld")->AddComponent<FpsWorld>();
        player = FpsWorld::CreatePlayer({0, 0, 0});
        // This only fills the slots. A weapon counts as carried after SetHave, so each test
        // chooses what the player holds.
        AddWeapon(8, "Viper Rifle", false, false);
        AddWeapon(7, "Raptor Pistol", true, false);
        AddWeapon(1, "Combat Knife", false, true);
        Weapon* grenade = AddWeapon(9, "Frag Grenade", false, false);
        grenade->isGrenade = true;
        KitHooks& hooks = KitHooks::Get();
        // Both hooks capture this, so the fixture must neither move nor end while frames still
        // run.
        hooks.grenadeCount = [this] { return grenades; };
        hooks.setGrenadeCount = [this](int n) { grenades = n; };
        FrameLoop::Step(1);
    }

    Weapon* AddWeapon(int number, const char* name, bool semi, bool melee) {
        GameObject* o = GameObject::Create(name, &player->weapons->gameObject());
        auto* w = o->AddComponent<Weapon>();
        w->weaponNumber = number;
        w->semiAuto = semi;
        w->meleeSwing = melee;
        // Ten rounds in the magazine, 25 spare, at most 40 spare: the numbers that the reload and
        // pickup checks below count from.
        w->bulletsPerClip = 10;
        w->ammo = 10;
        w->bulletsLeft = 25;
        w->maxAmmo = 40;
        w->fireRate = 0.1f;
        w->reloadTime = 1.0f;
        auto& order = player->weapons->weaponOrder;
        // Slots are indexed by weapon number, so the list grows when the number lies past its end,
        // with null in the gaps.
        if (static_cast<int>(order.size()) <= number) {
            order.resize(static_cast<std::size_t>(number) + 1, nullptr);
        }
        order[static_cast<std::size_t>(number)] = w;
        return w;
    }

    Weapon& Slot(int n) { return *player->weapons->Slot(n); }

    EnemyAI* Enemy(const Vector3& at, float hitPoints = 100.0f) {
        EnemyTemplate t;
        // Enemies do no damage here, so a change in the player's hit points comes from the test
        // itself.
        t.damage = 0.0f;
        t.hitPoints = hitPoints;
        return world->enemies->Spawn(t, at);
    }
};

TEST(WeaponListTest, SelectionTakesSeveralFramesAndOnlyWeaponsThePlayerHas) {
    KitFixture kit;
    WeaponList& list = *kit.player->weapons;
    list.SetHave(8, true);
    list.SetHave(7, true);
    EXPECT_FALSE(list.SelectWeapon(1));  // not carried
    ASSERT_TRUE(list.SelectWeapon(8));
    // A switch has two parts. After 0.1 s the old weapon, here none, is still current; after 0.25
    // s the new number is set but the switch goes on; after 0.5 s it is over.
    FrameLoop::RunFor(0.1);
    EXPECT_TRUE(list.switching);
    EXPECT_EQ(list.currentWeapon, 0);
    FrameLoop::RunFor(0.15);
    EXPECT_EQ(list.currentWeapon, 8);
    EXPECT_TRUE(list.switching);
    FrameLoop::RunFor(0.25);
    EXPECT_FALSE(list.switching);
    // Counts the carried weapons, not the four filled slots.
    EXPECT_EQ(list.CountWeapons(), 2);
}

TEST(WeaponListTest, FireRateMagazineReloadAndSemiAutomaticHold) {
    KitFixture kit;
    WeaponList& list = *kit.player->weapons;
    list.SetHave(8, true);
    list.SetHave(7, true);
    list.SelectWeapon(8);
    FrameLoop::RunFor(0.5);
    kit.player->input.fireHold = true;
    FrameLoop::RunFor(0.55);  // six shots at 0.1 s
    Weapon& rifle = kit.Slot(8);
    // A range, because frames do not fall exactly on multiples of 0.1 s: six or seven shots leave
    // 4 or 3 rounds.
    EXPECT_GE(rifle.ammo, 3);
    EXPECT_LE(rifle.ammo, 4);
    // At most four rounds are left, which takes about 0.4 s, and the empty magazine then starts
    // the reload without a key press.
    FrameLoop::RunFor(0.5);  // empties the magazine and starts the reload
    EXPECT_EQ(rifle.ammo, 0);
    EXPECT_TRUE(rifle.reloading);
    FrameLoop::RunFor(1.05);
    // The reload moved ten of the 25 spare rounds. The magazine is not checked, since the trigger
    // is still held and may have fired again.
    EXPECT_EQ(rifle.bulletsLeft, 15);
    kit.player->input.fireHold = false;
    // One frame with the trigger released, so that holding it for the pistol counts as a new
    // press.
    FrameLoop::Step(1);

    list.SelectWeapon(7);
    FrameLoop::RunFor(0.5);
    Weapon& pistol = kit.Slot(7);
    kit.player->input.fireHold = true;
    FrameLoop::RunFor(1.0);
    EXPECT_EQ(pistol.ammo, 9);  // one shot per press
    KitHooks::Get().autoShoot = [] { return true; };
    FrameLoop::RunFor(0.55);
    // At least five shots in 0.55 s bring 9 down to 4 or fewer, although the trigger was never let
    // go.
    EXPECT_LE(pistol.ammo, 4);  // auto-shoot: keeps firing at its rate
}

TEST(WeaponListTest, GrenadeIsPulledThrownAndLowersTheStoredCount) {
    KitFixture kit;
    WeaponList& list = *kit.player->weapons;
    kit.grenades = 0;
    kit.player->input.grenadeHold = true;
    FrameLoop::Step(1);
    EXPECT_EQ(list.pullGrenadeState, 0);
    // With none in stock the press is used up, so it cannot set off a throw later when the count
    // rises.
    EXPECT_FALSE(kit.player->input.grenadeHold);
    kit.grenades = 2;
    kit.player->input.grenadeHold = true;
    FrameLoop::Step(1);
    EXPECT_EQ(list.pullGrenadeState, 1);
    EXPECT_TRUE(list.offhandThrowActive);
    // In state 1 the grenade is being pulled. By now it has left the hand: state 2, the stored
    // count down from 2 to 1, and one grenade live in the world.
    FrameLoop::RunFor(0.45);
    EXPECT_EQ(list.pullGrenadeState, 2);
    EXPECT_EQ(kit.grenades, 1);
    EXPECT_EQ(kit.world->liveGrenades(), 1);
    FrameLoop::RunFor(0.35);
    EXPECT_EQ(list.pullGrenadeState, 0);
    FrameLoop::RunFor(2.0);
    EXPECT_EQ(kit.world->liveGrenades(), 0);  // exploded
}

TEST(WeaponListTest, GivingAWeaponBeyondTheMostCarriedDropsTheOneInHand) {
    KitFixture kit;
    WeaponList& list = *kit.player->weapons;
    list.maxWeapons = 2;
    list.SetHave(8, true);
    list.SetHave(7, true);
    list.SelectWeapon(7);
    FrameLoop::RunFor(0.5);
    // Rifle and pistol fill both places, so the pistol in hand makes way for the knife.
    ASSERT_TRUE(list.GiveWeapon(1));
    EXPECT_FALSE(list.HasWeapon(7));
    EXPECT_TRUE(list.HasWeapon(1));
    FrameLoop::RunFor(0.5);
    EXPECT_EQ(list.currentWeapon, 1);
    // The two weapons now carried are the rifle and the knife; with neither droppable the gift is
    // refused.
    kit.Slot(8).droppable = false;
    kit.Slot(1).droppable = false;
    EXPECT_FALSE(list.GiveWeapon(7));  // nothing can make room
}

TEST(EnemyDamageTest, HitPointsHeadshotsKillsDeathReportsAndLastEnemySlowMotion) {
    KitFixture kit;
    // Two enemies remain at first, so that the rule for the last one does not apply yet.
    int headshots = 0, kills = 0, remaining = 2;
    std::vector<int> left;
    KitHooks& hooks = KitHooks::Get();
    hooks.headshot = [&] { ++headshots; };
    hooks.enemyKilled = [&] { ++kills; };
    hooks.npcLeft = [&](int faction) { left.push_back(faction); };
    hooks.remainingEnemies = [&] { return remaining; };
    EnemyAI* a = kit.Enemy({0, 0, 10});
    a->damage->AddHitPoints(50.0f);
    // The bonus raises the maximum along with the current value, 100 + 50 for both.
    EXPECT_EQ(a->damage->hitPoints, 150.0f);
    EXPECT_EQ(a->damage->maximumHitPoints, 150.0f);
    EXPECT_EQ(NPCRegistry::instance->count(), 1);

    BodyPart* head = a->transform().Find("Head")->gameObject().GetComponent<BodyPart>();
    head->ApplyDamage(20.0f, Vector3::forward(), Vector3::zero());  // times 3
    EXPECT_EQ(headshots, 1);
    // A head hit counts three times: 150 - 3 * 20 = 90.
    EXPECT_EQ(a->damage->hitPoints, 90.0f);
    FrameLoop::Step(1);
    EXPECT_LT(a->damage->dieSlowMotionChance, 1.0f);
    remaining = 1;
    // The chance is worked out during a frame from the hook's answer, so a frame has to pass
    // between the change and the kill. At 1 the slow motion is certain.
    FrameLoop::Step(1);
    EXPECT_EQ(a->damage->dieSlowMotionChance, 1.0f);
    // Three times 100 is more than the 90 left, so this one kills. The next call meets a dead body
    // and raises neither the headshots nor the kills, and no second departure is reported.
    head->ApplyDamage(100.0f, Vector3::forward(), Vector3::zero());
    head->ApplyDamage(100.0f, Vector3::forward(), Vector3::zero());  // already dead
    EXPECT_EQ(headshots, 2);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(left, (std::vector<int>{2}));
    EXPECT_EQ(Time::timeScale(), CharacterDamage::kSlowMotionScale);
    // The physics step shrinks together with the time scale, and both must return to their old
    // values afterwards.
    EXPECT_LT(Time::fixedDeltaTime(), 0.02f);
    FrameLoop::RunFor(CharacterDamage::kSlowMotionSeconds + 0.1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
    // The body goes back to the pool after its time and is reused.
    FrameLoop::RunFor(EnemyPool::kCorpseSeconds + 0.1);
    EXPECT_FALSE(a->gameObject().activeSelf());
    // Spawn hands out the same object again, so a pointer kept to a dead enemy may later mean a
    // new one.
    EXPECT_EQ(kit.Enemy({0, 0, 5}), a);
}

TEST(EnemyDamageTest, AShotgunBlastCountsOneHeadshotPerEnemyHitHoweverManyPellets) {
    KitFixture kit;
    int headshots = 0;
    KitHooks::Get().headshot = [&] { ++headshots; };
    // Slot 4 is added to the fixture's list; the weapon is semi-automatic, so one press makes one
    // blast.
    Weapon* shotgun = kit.AddWeapon(4, "Bulldog Shotgun", true, false);
    shotgun->pellets = 8;
    shotgun->damage = 5.0f;
    WeaponList& list = *kit.player->weapons;
    list.SetHave(4, true);
    list.SelectWeapon(4);
    FrameLoop::RunFor(0.5);
    // Straight ahead at eye height: every pellet of a blast without spread meets the head.
    EnemyAI* enemy = kit.Enemy({0, 0, 10}, 10000.0f);
    const float before = enemy->damage->hitPoints;
    kit.player->input.fireHold = true;
    FrameLoop::Step(1);
    kit.player->input.fireHold = false;
    FrameLoop::Step(1);
    // Eight pellets cost a single round.
    EXPECT_EQ(shotgun->ammo, 9);
    EXPECT_EQ(headshots, 1);
    // One blast takes 8 * 5 * 3 = 120 hit points, so the enemy's 10000 easily outlast both blasts.
    EXPECT_EQ(enemy->damage->hitPoints, before - 8 * 5.0f * 3.0f);  // every pellet still hurts

    // Longer than the 0.1 s between shots, otherwise the second press could come too early to
    // fire.
    FrameLoop::RunFor(0.2);  // the next blast counts again
    kit.player->input.fireHold = true;
    FrameLoop::Step(1);
    kit.player->input.fireHold = false;
    FrameLoop::Step(1);
    EXPECT_EQ(shotgun->ammo, 8);
    EXPECT_EQ(headshots, 2);
}

TEST(EnemyAITest, WaitsInItsStartUpWhileTheBattleCountsAsFailed) {
    KitFixture kit;
    bool failed = true;
    // Captured by reference, so changing the variable below changes the answer in the next frames.
    KitHooks::Get().battleFailed = [&] { return failed; };
    EnemyAI* e = kit.Enemy({0, 0, 30});
    FrameLoop::RunFor(3.0);
    EXPECT_EQ(e->state, EnemyAI::State::StartUp);
    // Exact equality on purpose: the enemy must not have moved at all during the three seconds.
    EXPECT_EQ(e->transform().position(), (Vector3{0, 0, 30}));
    failed = false;
    // Leaves time for the start-up to end and for some steps towards the player at the origin,
    // which lowers z.
    FrameLoop::RunFor(8.0);
    EXPECT_NE(e->state, EnemyAI::State::StartUp);
    EXPECT_LT(e->transform().position().z, 30.0f);  // hunting the player
}

TEST(PlayerTest, DeathAsksTheReviveHookAndTheAnswerDecides) {
    KitFixture kit;
    FPSPlayer& p = *kit.player;
    p.ApplyDamage(40.0f);
    p.HealPlayer(100.0f);
    // 100 - 40 + 100 would be 160; healing stops at the maximum.
    EXPECT_EQ(p.hitPoints, 100.0f);
    p.ApplyDamage(150.0f);  // no hook: dies at once
    EXPECT_TRUE(p.dead);

    // The first player is dead, so the second half needs a new process and a new kit.
    platform::engine::Process::Reset();
    KitFixture again;
    FPSPlayer* asked = nullptr;
    // With this hook set, a deadly hit does not kill but waits for ReviveAnswer.
    KitHooks::Get().playerDying = [&](FPSPlayer& dying) { asked = &dying; };
    KitHooks::Get().reviveWeapon = [] { return 8; };
    again.player->weapons->SetHave(8, true);
    again.player->ApplyDamage(150.0f);
    ASSERT_EQ(asked, again.player);
    EXPECT_FALSE(again.player->dead);
    EXPECT_TRUE(again.player->waitingForRevive);
    again.player->ApplyDamage(10.0f);  // nothing more while deciding
    again.player->ReviveAnswer(true);
    EXPECT_EQ(again.player->hitPoints, 100.0f);
    // Reviving starts a switch to the weapon named by the reviveWeapon hook, here 8, which is
    // carried.
    EXPECT_TRUE(again.player->weapons->switching);
    // A second deadly hit asks again; answering false makes the death final.
    again.player->ApplyDamage(150.0f);
    again.player->ReviveAnswer(false);
    EXPECT_TRUE(again.player->dead);
}

TEST(KitAudioTest, SourcesAreSilencedWhileTheSwitchIsOffAndOneShotsSkipped) {
    KitFixture kit;
    auto* source = kit.player->audioSource;
    auto clip = platform::engine::AudioClip::Create("Shot", 0.2f);
    KitAudio::SetSoundOn(false);
    EXPECT_EQ(source->volume(), 0.0f);
    const auto before = platform::engine::AudioRecord::Entries().size();
    KitAudio::PlayOneShot(source, clip);
    // A one-shot is left out altogether while sound is off, not played at volume zero, so no
    // record is added.
    EXPECT_EQ(platform::engine::AudioRecord::Entries().size(), before);
    KitAudio::SetSoundOn(true);
    EXPECT_EQ(source->volume(), 1.0f);
    KitAudio::PlayOneShot(source, clip);
    EXPECT_EQ(platform::engine::AudioRecord::Entries().size(), before + 1);
}

TEST(KitAudioTest, ASourceDestroyedWithItsSceneIsForgotten) {
    auto* first = GameObject::Create("Speaker")->AddComponent<platform::engine::AudioSource>();
    auto* kept = GameObject::Create("Kept")->AddComponent<platform::engine::AudioSource>();
    KitAudio::Register(first);
    // The second argument is the source's own volume, which switching the sound back on restores:
    // 0.5 here, not 1.
    KitAudio::Register(kept, 0.5f);
    platform::engine::Object::Destroy(&first->gameObject());
    // Destroy only queues the object; the frame carries it out.
    FrameLoop::Step(1);
    // Turning the switch must not touch the destroyed source (the sanitizer build would say so).
    KitAudio::SetSoundOn(false);
    EXPECT_EQ(kept->volume(), 0.0f);
    KitAudio::SetSoundOn(true);
    EXPECT_EQ(kept->volume(), 0.5f);
}

TEST(PickupTest, WeaponAmmunitionAndHealthFollowTheirCollectRules) {
    KitFixture kit;
    WeaponList& list = *kit.player->weapons;
    list.SetHave(8, true);
    // The argument is never read. A typed null pointer merely tells the lambda which component to
    // add.
    const auto pickup = [&](auto* component) {
        GameObject* o = GameObject::Create("pickup");
        return o->AddComponent<std::remove_pointer_t<decltype(component)>>();
    };
    // Already carried: one magazine of spare rounds, up to the maximum.
    auto* rifle = pickup(static_cast<WeaponPickup*>(nullptr));
    rifle->weaponNumber = 8;
    kit.Slot(8).bulletsLeft = 35;
    EXPECT_TRUE(rifle->Collect(*kit.player));
    // One magazine would make 35 + 10 = 45, cut off at the maximum of 40.
    EXPECT_EQ(kit.Slot(8).bulletsLeft, 40);
    // The object is queued for destruction but still there until the frame ends, so it may be read
    // here.
    EXPECT_TRUE(rifle->gameObject().IsDestroyQueued());
    // Not carried: given and selected.
    auto* knife = pickup(static_cast<WeaponPickup*>(nullptr));
    knife->weaponNumber = 1;
    EXPECT_TRUE(knife->Collect(*kit.player));
    EXPECT_TRUE(list.HasWeapon(1));
    FrameLoop::RunFor(0.5);
    EXPECT_EQ(list.currentWeapon, 1);
    // Tied to a catalogue weapon the player does not own: cannot be taken.
    bool owned = false;
    KitHooks::Get().catalogueOwned = [&](std::string_view) { return owned; };
    auto* tied = pickup(static_cast<WeaponPickup*>(nullptr));
    tied->weaponNumber = 7;
    tied->catalogueName = "Raptor Pistol";
    EXPECT_FALSE(tied->Collect(*kit.player));
    // A refused pickup stays in the world and can be tried again, as happens below.
    EXPECT_FALSE(tied->gameObject().IsDestroyQueued());
    owned = true;
    EXPECT_TRUE(tied->Collect(*kit.player));
    EXPECT_FALSE(list.HasWeapon(7));  // owning it is all it checks
    // Health only below the maximum.
    auto* health = pickup(static_cast<HealthPickup*>(nullptr));
    // The player has full health here, so the pickup is refused and left for later.
    EXPECT_FALSE(health->Collect(*kit.player));
    kit.player->ApplyDamage(50.0f);
    EXPECT_TRUE(health->Collect(*kit.player));
    // 100 - 50 + 25, the pickup's default amount.
    EXPECT_EQ(kit.player->hitPoints, 75.0f);
    // Ammunition for a weapon not carried, or when full, is left.
    auto* ammo = pickup(static_cast<AmmoPickup*>(nullptr));
    ammo->weaponNumber = 7;
    EXPECT_FALSE(ammo->Collect(*kit.player));
    ammo->weaponNumber = 8;
    // Refused because the first pickup above left the rifle at its maximum of 40 spare rounds;
    // this check depends on that order.
    EXPECT_FALSE(ammo->Collect(*kit.player));
    kit.Slot(8).bulletsLeft = 0;
    EXPECT_TRUE(ammo->Collect(*kit.player));
    // The default of 30 rounds fits under the maximum, so nothing is cut off.
    EXPECT_EQ(kit.Slot(8).bulletsLeft, 30);
}

}  // namespace

TEST(AimBotTest, WithNoEnemyLeftItWalksToAPickupAndUsesIt) {
    KitFixture kit;
    // Must come first, since a player at full health cannot take a health pickup.
    kit.player->ApplyDamage(50.0f);
    GameObject* object = GameObject::Create("Health");
    object->SetLayer(platform::engine::LayerMask::kPickup);
    object->transform().SetPosition({4.0f, 0.0f, 6.0f});
    object->AddComponent<platform::engine::SphereCollider>(0.5f, Vector3{0.0f, 0.3f, 0.0f}, true);
    object->AddComponent<HealthPickup>();
    // The pickup destroys itself when used, and a reference can show that where a raw pointer
    // would dangle.
    const platform::engine::ObjectRef<GameObject> pickup(object);
    auto* bot = kit.player->gameObject().AddComponent<AimBot>();
    bot->player = kit.player;
    bot->collectPickups = true;
    // The pickup lies about 7.2 units away, so the time covers the walk and the collecting.
    FrameLoop::RunFor(5.0);
    EXPECT_EQ(kit.player->hitPoints, 75.0f);
    EXPECT_EQ(pickup.get(), nullptr);  // used up and gone
}

}  // namespace kit_test
