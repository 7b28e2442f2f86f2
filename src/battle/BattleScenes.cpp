/*
 * Turns a battle's layout resource into a live scene of engine objects. RegisterAll ties each
 * scene name to Build, which loads and parses the text and hands a valid layout to BuildFrom.
 * BuildFrom creates the world, level, player, points, pickups, battle objects and props in that
 * order, since later steps use pointers made by earlier ones. The pointers other code needs are
 * gathered in a shared Parts record, which the HUD filler receives before the controller and the
 * manager are switched on.
 */
#include "battle/BattleScenes.h"

#include <memory>
#include <string>

#include "app/GameLogic.h"
#include "battle/BattleClips.h"
#include "battle/BattleKitLink.h"
#include "battle/BattleLayout.h"
#include "battle/BattleSoundCues.h"
#include "battle/GameController.h"
#include "battle/GameManager.h"
#include "battle/Ladder.h"
#include "battle/RandomBgManager.h"
#include "battle/RotateWeapon.h"
#include "battle/playAnimationOnTriggerEnter.h"
#include "battle/setActiveOnTriggerEnter.h"

#include "platform/assets/Resources.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SphereCollider.h"
#include "platform/fpskit/AmmoPickup.h"
#include "platform/fpskit/EnemyPool.h"
#include "platform/fpskit/Explosive.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/FpsWorld.h"
#include "platform/fpskit/HealthPickup.h"
#include "platform/fpskit/WaypointGroup.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"
#include "platform/fpskit/WeaponPickup.h"
#include "platform/minimap/ZoneNameLabel.h"
#include "platform/render/scene/SceneLook.h"

using platform::engine::AudioClip;
using platform::engine::BoxCollider;
using platform::engine::Debug;
using platform::engine::GameObject;
using platform::engine::LayerMask;
using platform::engine::Quaternion;
using platform::engine::Vector3;

// BuildFrom casts an index into kSurfaceNames straight to LevelSurface, so the two lists must
// match. Only the counts are compared here; the order has to be kept by hand.
static_assert(std::size(BattleLayout::kSurfaceNames) ==
                  static_cast<std::size_t>(platform::render::scene::kLevelSurfaceCount),
              "a layout names every surface the renderer tells apart, in its order");

const char* const BattleScenes::kSceneNames[6] = {"NewScene_42", "NewScene_45", "NewScene_46",
                                                  "NewScene_69", "sence_04",    "ab"};

namespace {
// Outlives any single scene: the filler stays from one build to the next, while the parts are
// renewed by each Build.
struct State {
    BattleScenes::HudFiller filler;
    BattleScenes::Parts parts;
};
// The state is made on first use and never deleted. A process reset assigns a fresh State into the
// same object, so references handed out earlier stay valid, but the filler is dropped and must be
// set again.
State& Get() {
    static State* state = [] {
        auto* s = new State();
        platform::engine::Process::OnReset([s] { *s = State{}; });
        return s;
    }();
    return *state;
}

std::shared_ptr<AudioClip> Clip(const std::string& name) {
    return BattleClips::Get(name);
}

// A source heard from where its object stands.
platform::engine::AudioSource* SpatialSource(GameObject* object) {
    auto* source = object->AddComponent<platform::engine::AudioSource>();
    // The source stays silent until some code plays it, so adding one to an object makes no sound
    // by itself.
    source->SetPlayOnAwake(false);
    source->SetSpatial(true);
    return source;
}

// Failure is told by a non-empty error, not by the returned text, because an empty resource also
// gives empty text. The error is not cleared on success, so the caller must pass in an empty
// string. Exceptions from loading are turned into the same kind of error and do not leave this
// function.
std::string LoadText(const std::string& path, std::string& error) {
    try {
        const auto asset = platform::assets::Resources::Load(path);
        if (!asset) {
            error = "no such resource";
            return {};
        }
        return std::string(asset->text());
    } catch (const std::exception& e) {
        error = e.what();
        return {};
    }
}

// Each weapon becomes a child object of the player's weapon list and is entered in weaponOrder
// under its own number, so the order of the specs does not matter. When two specs share a number,
// the later one takes the slot, though the earlier object still exists under the list.
void AddWeapons(platform::fpskit::FPSPlayer& player, const std::vector<WeaponSpec>& specs) {
    platform::fpskit::WeaponList& list = *player.weapons;
    for (const WeaponSpec& s : specs) {
        GameObject* object = GameObject::Create(s.name, &list.gameObject());
        auto* w = object->AddComponent<platform::fpskit::Weapon>();
        w->weaponNumber = s.number;
        w->droppable = s.droppable;
        w->meleeSwing = s.melee;
        w->semiAuto = s.semiAuto;
        w->isGrenade = s.grenade;
        // Aim assist has no setting of its own in the spec; it is simply on for everything but
        // melee weapons.
        w->aimAssist = !s.melee;
        w->canMoveWhenZoomed = s.canMoveWhenZoomed;
        w->bulletsPerClip = s.clip;
        // A weapon starts with a full clip, and the spare rounds are counted apart from it: the
        // default spec gives 30 loaded and 90 in reserve.
        w->ammo = s.clip;
        w->bulletsLeft = s.spare;
        w->maxAmmo = s.maxAmmo;
        w->fireRate = s.fireRate;
        w->damage = s.damage;
        w->range = s.range;
        w->reloadTime = s.reloadTime;
        w->pellets = s.pellets;
        w->spread = s.spread;
        // Sounds are found by the weapon's name, so renaming a weapon in the list also changes
        // which clips are asked for.
        w->fireSound = Clip(s.name + " Fire");
        w->reloadSound = Clip(s.name + " Reload");
        // Grows the list just far enough. With 3 slots and number 5 it is resized to 6, leaving
        // slots 3 and 4 null until a weapon claims them, so readers of weaponOrder must expect
        // gaps.
        if (static_cast<int>(list.weaponOrder.size()) <= s.number) {
            list.weaponOrder.resize(static_cast<std::size_t>(s.number) + 1, nullptr);
        }
        list.weaponOrder[static_cast<std::size_t>(s.number)] = w;
    }
}

// Makes a named box, used for solid level pieces and, with trigger set, for the zones of ladders,
// the lift, switches and the map. The size goes to the collider and not to the transform's scale,
// so children such as a ladder's marks are not stretched by it. The position is set in world
// space.
GameObject* Block(const std::string& name, GameObject* parent, const Vector3& position,
                  const Vector3& size, int layer, bool trigger = false) {
    GameObject* object = GameObject::Create(name, parent);
    object->SetLayer(layer);
    object->transform().SetPosition(position);
    object->AddComponent<BoxCollider>(size, Vector3{}, trigger);
    return object;
}
}  // namespace

// Takes effect at the next build; a scene that is already standing is not filled again.
void BattleScenes::SetHudFiller(HudFiller filler) {
    Get().filler = std::move(filler);
}

// The reference is to the shared record itself, so its contents change with the next Build. Copy
// the pointers only for as long as the scene they belong to lives.
const BattleScenes::Parts& BattleScenes::lastParts() {
    return Get().parts;
}

void BattleScenes::RegisterAll() {
    for (const char* name : kSceneNames) {
        // The lambda keeps just the pointer, which is fine because the names are string literals.
        // Build's result is dropped here, so on this path a failure shows only in the log and in
        // the empty parts.
        platform::engine::SceneManager::RegisterBuilder(name, [name] { Build(name); });
    }
}

// Returns false when the layout can't be loaded or parsed, after logging the reason. Parsing is
// tried only if loading left no error, so the first failure is the one reported.
bool BattleScenes::Build(std::string_view scene) {
    // Cleared before anything can fail, so that a failed build does not leave pointers to the
    // previous scene's objects.
    Get().parts = Parts{};
    const std::string path = "Scenes/" + std::string(scene);
    std::string error;
    const std::string text = LoadText(path, error);
    std::optional<BattleLayout> layout;
    if (error.empty()) {
        layout = BattleLayout::Parse(text, error);
    }
    if (!layout) {
        Debug::LogError("battle scene layout " + path + ": " + error);
        // The scene still gets its GameLogic, but no GameController is made, and that is what
        // BattleRun::Enter waits for.
        GameObject::Create("GameLogic")->AddComponent<GameLogic>();
        return false;
    }
    BuildFrom(*layout);
    return true;
}

// Expects a layout that has passed Parse. The order of the sections matters: switches look up
// level blocks by name, the controller takes the player, points and pickups, and the filler needs
// every part in place.
void BattleScenes::BuildFrom(const BattleLayout& layout) {
    State& state = Get();
    Parts& parts = state.parts;

    // [SECTION] The kit's world first: it steps before anything that reads it.
    GameObject* worldObject = GameObject::Create("FpsWorld");
    worldObject->AddComponent<platform::fpskit::FpsWorld>()->grenadeExplosionSound =
        Clip("Explosion");

    // [SECTION] The level
    GameObject* level = GameObject::Create("Level");
    if (layout.look) {
        auto* look = level->AddComponent<platform::render::scene::SceneLook>();
        const BattleLayout::LookSpec& spec = *layout.look;
        const auto color = [](const std::array<float, 4>& c) {
            return platform::engine::Color{c[0], c[1], c[2], c[3]};
        };
        // Each value falls back to what the new component already holds, so the renderer's
        // defaults are written in one place only.
        look->lightDirection = spec.lightDirection.value_or(look->lightDirection);
        look->lightColor = spec.lightColor ? color(*spec.lightColor) : look->lightColor;
        look->ambientColor = spec.ambientColor ? color(*spec.ambientColor) : look->ambientColor;
        look->fogColor = spec.fogColor ? color(*spec.fogColor) : look->fogColor;
        look->fogStart = spec.fogStart.value_or(look->fogStart);
        look->fogEnd = spec.fogEnd.value_or(look->fogEnd);
        for (const auto& [surface, address] : spec.textures) {
            // The position in kSurfaceNames is the surface's enum value: "Wall" is found at index
            // 2 and becomes LevelSurface 2. A name that matches nothing sets no texture.
            for (std::size_t i = 0; i < std::size(BattleLayout::kSurfaceNames); ++i) {
                if (surface == BattleLayout::kSurfaceNames[i]) {
                    look->SetTexture(static_cast<platform::render::scene::LevelSurface>(i),
                                     address);
                }
            }
        }
    }
    // The centre lies half a unit down so that the default height of 1 puts the walking surface at
    // y = 0. A layout with another height moves it: a height of 2 would put the top at 0.5.
    Block("Ground", level, {0.0f, -0.5f, 0.0f}, layout.groundSize, LayerMask::kGround);
    for (const BattleLayout::Block& b : layout.blocks) {
        GameObject* object = Block(b.name, level, b.position, b.size, b.layer);
        if (b.kind == "barrel") {
            auto* explosive = object->AddComponent<platform::fpskit::Explosive>();
            explosive->hitPoints = 40.0f;
            explosive->explosionSound = Clip("Explosion");
            // The barrel gets its own source so that its explosion is heard from where it stands.
            SpatialSource(object);
        } else if (b.kind == "crate") {
            object->AddComponent<platform::fpskit::Breakable>();
        }
    }

    // [SECTION] The player, with the shared weapon list
    const BattleLayout::Point& firstStart = layout.playerStarts.front();
    platform::fpskit::FPSPlayer* player =
        platform::fpskit::FpsWorld::CreatePlayer(firstStart.position);
    parts.player = player;
    std::string error;
    const std::string weaponsText = LoadText(kWeaponsResource, error);
    std::optional<std::vector<WeaponSpec>> weapons;
    if (error.empty()) {
        weapons = WeaponSpec::ParseList(weaponsText, error);
    }
    // A bad weapon list does not stop the build: the error is logged and the battle goes on with
    // no weapons added from it.
    if (weapons) {
        AddWeapons(*player, *weapons);
    } else {
        Debug::LogError(std::string("battle weapon list ") + kWeaponsResource + ": " + error);
    }
    GameObject* assistant = GameObject::Create("PlayerAssist");

    // [SECTION] Start and spawn points
    GameObject* starts = GameObject::Create("PlayerSpawnPositions");
    std::vector<platform::engine::Transform*> playerPoints;
    for (const BattleLayout::Point& p : layout.playerStarts) {
        GameObject* point = GameObject::Create(p.name, starts);
        point->transform().SetLocalPosition(p.position);
        point->transform().SetLocalRotation(Quaternion::Euler(0.0f, p.yaw, 0.0f));
        // Points are kept in layout order, the same order in which the controller receives them.
        playerPoints.push_back(&point->transform());
    }
    GameObject* spawns = GameObject::Create("EnemySpawnPositions");
    std::vector<platform::engine::Transform*> enemyPoints;
    for (const BattleLayout::Point& p : layout.enemySpawns) {
        GameObject* point = GameObject::Create(p.name, spawns);
        point->transform().SetLocalPosition(p.position);
        // A spawn point without waypoints gets no group at all, so code that looks for one must
        // accept its absence.
        if (!p.waypoints.empty()) {
            GameObject* group = GameObject::Create("Waypoints", point);
            group->AddComponent<platform::fpskit::WaypointGroup>();
            for (std::size_t i = 0; i < p.waypoints.size(); ++i) {
                GameObject* w = GameObject::Create("Waypoint" + std::to_string(i + 1), group);
                // Set in world space although the group hangs under the spawn point, so waypoints
                // in a layout are scene coordinates and not offsets from the spawn.
                w->transform().SetPosition(p.waypoints[i]);
            }
        }
        enemyPoints.push_back(&point->transform());
    }

    // [SECTION] Pickups, inactive until the battle chooses one
    GameObject* pickupRoot = GameObject::Create("Pickups");
    std::vector<GameObject*> pickups;
    for (const BattleLayout::PickupSpec& p : layout.pickups) {
        GameObject* object = GameObject::Create(p.name, pickupRoot);
        object->SetLayer(LayerMask::kPickup);
        object->transform().SetPosition(p.position);
        // A trigger sphere raised by half a unit: with radius 0.6 it reaches from 0.1 below the
        // pickup's position to 1.1 above it.
        object->AddComponent<platform::engine::SphereCollider>(0.6f, Vector3{0.0f, 0.5f, 0.0f},
                                                               true);
        platform::fpskit::Pickup* pickup = nullptr;
        if (p.type == "weapon") {
            auto* w = object->AddComponent<platform::fpskit::WeaponPickup>();
            w->weaponNumber = p.weapon;
            w->catalogueName = p.catalogueName;
            pickup = w;
        } else if (p.type == "ammo") {
            auto* a = object->AddComponent<platform::fpskit::AmmoPickup>();
            a->weaponNumber = p.weapon;
            // An amount of zero, which is also the spec's default, or below means 30 rounds.
            a->amount = p.amount > 0 ? p.amount : 30;
            pickup = a;
        } else {
            // Every type other than "weapon" and "ammo" ends up here, so a new pickup type needs
            // its own branch above. An amount of zero or less heals 25.
            auto* h = object->AddComponent<platform::fpskit::HealthPickup>();
            h->healAmount = p.amount > 0 ? static_cast<float>(p.amount) : 25.0f;
            pickup = h;
        }
        pickup->pickupSound = Clip("Pickup");
        object->SetActive(false);
        pickups.push_back(object);
    }

    // [SECTION] The battle's objects
    // Made inactive and switched on once filled in, so that their enabling sees their fields
    // (and the HUD's listeners, which the filler adds).
    GameObject* controllerObject = GameObject::Create("GameController");
    controllerObject->SetActive(false);
    controllerObject->AddComponent<platform::engine::AudioSource>()->SetPlayOnAwake(false);
    GameObject* musicObject = GameObject::Create("BgMusic", controllerObject);
    auto* music = musicObject->AddComponent<platform::engine::AudioSource>();
    music->SetClip(Clip(layout.music));
    music->SetLoop(true);
    auto* controller = controllerObject->AddComponent<GameController>();
    controller->m_Player = player;
    controller->playerAssitObject = &assistant->transform();
    // The controller gets its own copies of the templates, which is what allows the fire sound to
    // be filled in below while the layout stays const.
    controller->enemiesObjects = layout.enemies;
    controller->enemiesBossObjects = layout.bosses;
    const std::shared_ptr<AudioClip> enemyFire = Clip("Enemy_Fire");
    // Normal enemies and bosses share one clip, fetched once before the loop.
    for (auto* templates : {&controller->enemiesObjects, &controller->enemiesBossObjects}) {
        for (platform::fpskit::EnemyTemplate& t : *templates) {
            t.fireSound = enemyFire;
        }
    }
    controller->enemiesSpwanPosition = enemyPoints;
    controller->playerSpawnPosition = playerPoints;
    controller->pickUpList = pickups;
    controller->totalGameTime = layout.totalGameTime;
    controller->ac_Start = Clip("Battle_Start");
    controller->ac_Success = Clip("Battle_Success");
    controller->ac_Failed = Clip("Battle_Failed");
    controller->ac_BossSpawn = Clip("Boss_Spawn");
    controller->bgMusicSource = music;
    // Added while the controller object is still inactive, so the link has its player before it is
    // enabled.
    auto* link = controllerObject->AddComponent<BattleKitLink>();
    link->player = player;
    parts.controller = controller;
    GameObject* managerObject = GameObject::Create("GameManager");
    // Held back like the controller, so it is already in the parts when the filler runs but has
    // not been enabled yet.
    managerObject->SetActive(false);
    parts.manager = managerObject->AddComponent<GameManager>();

    // [SECTION] Props, and the sounds of the battle the kit leaves to the game
    GameObject* props = GameObject::Create("Props");
    GameObject* soundsObject = GameObject::Create("BattleSounds", props);
    auto* cues = soundsObject->AddComponent<BattleSoundCues>();
    cues->player = player;
    cues->footsteps[0] = Clip("Footstep_1");
    cues->footsteps[1] = Clip("Footstep_2");
    cues->land = Clip("Jump_Land");
    cues->hitFlesh = Clip("Hit_Body");
    cues->hitSurface = Clip("Hit_Wall");
    cues->liftMove = Clip("Lift_Move");
    cues->switchClick = Clip("Switch_Click");
    // Impacts and props have separate sources on separate objects, so the two can be heard from
    // different places.
    cues->impactSource = SpatialSource(GameObject::Create("ImpactSound", soundsObject));
    cues->propSource = SpatialSource(GameObject::Create("PropSound", soundsObject));
    for (const BattleLayout::LadderSpec& l : layout.ladders) {
        GameObject* zone = Block(l.name, props, l.position, l.size, LayerMask::kLadder, true);
        // The two child objects are marks for the ladder: ClimbLine stands at the ladder's own
        // position and Face at the point given in the layout. Both are placed in world space, so
        // Face is not an offset from the ladder.
        GameObject* line = GameObject::Create("ClimbLine", zone);
        line->transform().SetPosition(l.position);
        GameObject* face = GameObject::Create("Face", zone);
        face->transform().SetPosition(l.face);
        auto* ladder = zone->AddComponent<Ladder>();
        ladder->target = &line->transform();
        ladder->ro = &face->transform();
        ladder->yRo = 0.0f;
    }
    // The lift is optional, and without one the cues' lift and liftSource are left unset. The
    // trigger zone and the moving platform are separate objects, so the zone stays put while the
    // platform is animated.
    if (layout.lift) {
        GameObject* liftZone = Block("LiftTrigger", props, layout.lift->position, layout.lift->size,
                                     LayerMask::kIgnoreRaycast, true);
        GameObject* platformObject = GameObject::Create("LiftPlatform", props);
        platformObject->AddComponent<platform::engine::Animator>();
        auto* lift = liftZone->AddComponent<playAnimationOnTriggerEnter>();
        lift->animationTarget = platformObject;
        lift->stateToUpName = layout.lift->up;
        lift->stateToDownName = layout.lift->down;
        // Must come before the cues copy it below: the arrival sound and the cues' lift sound
        // share this one source on the platform.
        lift->audioArrived = SpatialSource(platformObject);
        cues->lift = lift;
        cues->liftSource = lift->audioArrived;
    }
    for (const BattleLayout::SwitchSpec& sw : layout.switches) {
        GameObject* zone =
            Block(sw.name, props, sw.position, sw.size, LayerMask::kIgnoreRaycast, true);
        auto* trigger = zone->AddComponent<setActiveOnTriggerEnter>();
        trigger->active = sw.active;
        for (const std::string& target : sw.targets) {
            // Only objects under Level can be targets, and they exist by now because the level was
            // built first. A name that isn't found is skipped, and the switch still works on its
            // other targets.
            if (platform::engine::Transform* object = level->transform().Find(target)) {
                trigger->objectsToSet.push_back(&object->gameObject());
            }
        }
        // Registered after its targets are filled in, so the cues receive a complete switch.
        cues->AddSwitch(trigger);
    }
    GameObject* display = GameObject::Create("WeaponDisplay", props);
    display->transform().SetPosition(layout.weaponDisplay);
    // Without this the display would fall away from the spot the layout gives it.
    display->AddComponent<platform::engine::Rigidbody>()->useGravity = false;
    display->AddComponent<RotateWeapon>()->speed = 60.0f;
    GameObject* ambient = GameObject::Create("AmbientSound", props);
    auto* ambientSource = ambient->AddComponent<platform::engine::AudioSource>();
    ambientSource->SetPlayOnAwake(false);
    auto* bg = ambient->AddComponent<RandomBgManager>();
    bg->audioSource = ambientSource;
    for (const std::string& name : layout.firstSounds) {
        bg->firstSound.push_back(Clip(name));
    }
    for (const std::string& name : layout.sounds) {
        bg->sound.push_back(Clip(name));
    }
    for (const BattleLayout::ZoneSpec& z : layout.zones) {
        // The object's name carries a prefix, while the zone component below keeps the plain name
        // from the layout.
        GameObject* zone =
            Block("Zone_" + z.name, props, z.position, z.size, LayerMask::kIgnoreRaycast, true);
        auto* mapZone = zone->AddComponent<platform::minimap::MapZone>();
        mapZone->zoneName = z.name;
        mapZone->zoneColor = {z.color[0], z.color[1], z.color[2], z.color[3]};
    }

    // [SECTION] The scene flow, then the screen anchors
    GameObject::Create("GameLogic")->AddComponent<GameLogic>();
    // These are bare anchors; whatever appears under them comes from the filler.
    parts.canvas = GameObject::Create("Canvas");
    parts.hud = GameObject::Create("HUD", parts.canvas);
    parts.controls = GameObject::Create("Controls", parts.canvas);
    parts.weaponChooser = GameObject::Create("WeaponChooseInGame", parts.canvas);
    parts.shopPlane = GameObject::Create("ShopPlane", parts.canvas);
    GameObject::Create("MinimapZoneLabel", parts.canvas)
        ->AddComponent<platform::minimap::ZoneNameLabel>();
    // Runs when all parts are set but the controller and manager are still inactive, so listeners
    // added here are in place for their first events. With no filler the scene still builds, with
    // the anchors left empty.
    if (state.filler) {
        state.filler(parts);
    }
    // The controller is enabled before the manager. Any field either of them reads while being
    // enabled has to be set above this point.
    controllerObject->SetActive(true);
    managerObject->SetActive(true);
}
