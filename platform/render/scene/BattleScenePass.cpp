/*
 * Draws one frame of the battle from the live game objects. A walk over the behaviours sorts them
 * into lists of raw pointers, the textures and the batched level are brought up to date from those
 * lists, and the meshes are then sent between BeginScene and EndScene. What the pass keeps between
 * frames lets it notice events by comparison: a box whose bounds changed, hit points that fell, an
 * explosive that went off. That memory is keyed by object address and mostly stamped with a frame
 * counter, so the order of the steps in Draw matters.
 */
#include "platform/render/scene/BattleScenePass.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/AssetStore.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/fpskit/AmmoPickup.h"
#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/Explosive.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/HealthPickup.h"
#include "platform/fpskit/Pickup.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"
#include "platform/fpskit/WeaponPickup.h"
#include "platform/render/RenderError.h"
#include "platform/render/scene/MeshBuilder.h"
#include "platform/render/scene/SceneLook.h"

namespace platform::render::scene {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Nothing past this is drawn, whatever the camera allows: the fog has hidden it by then.
constexpr float kFarthest = 300.0f;
// These four are spans on the clock of Time::time, which Draw reads once and hands down as `now`.
constexpr float kBlastSeconds = 0.45f;
constexpr float kFlashSeconds = 0.15f;
constexpr float kHitMarkerSeconds = 0.2f;
constexpr float kHurtSeconds = 1.0f;
// Markers sit this far in front of the eye, nearer than anything but the near plane.
constexpr float kMarkerDepth = 0.4f;

// Exact, with no tolerance: the smallest change in one component counts as a move and takes the
// box out of the batch.
bool SameBounds(const engine::Bounds& a, const engine::Bounds& b) {
    return a.center.x == b.center.x && a.center.y == b.center.y && a.center.z == b.center.z &&
           a.extents.x == b.extents.x && a.extents.y == b.extents.y && a.extents.z == b.extents.z;
}

// Belongs to an enemy or the player (their colliders are hit zones, not level).
bool PartOfCharacter(const engine::GameObject& object) {
    const engine::Transform* top = &object.transform();
    while (top->parent() != nullptr) {
        top = top->parent();
    }
    // Only the root is asked, so a collider deep inside a character's hierarchy still counts as
    // part of it, while a character component on an object in between does not.
    const engine::GameObject& root = top->gameObject();
    return root.GetComponent<fpskit::CharacterDamage>() != nullptr ||
           root.GetComponent<fpskit::FPSPlayer>() != nullptr ||
           root.GetComponent<fpskit::EnemyAI>() != nullptr;
}

// A light grid on white: the level's surfaces show their size and their distance.
PixelImage GridTexture() {
    PixelImage image;
    image.width = 64;
    image.height = 64;
    image.rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Two texels along two edges are enough: when the texture repeats, the next tile's
            // edge closes the square.
            const bool line = x < 2 || y < 2;
            // A fixed scatter, the same on each run. At x = 6, y = 2 the sum is 42 + 26 = 68, a
            // multiple of 17, so the texel is a speck of 232; at x = 7 it is 75, remainder 7, so
            // it stays 250.
            const bool speck = ((x * 7 + y * 13) % 17) == 0;
            const auto v = static_cast<std::uint8_t>(line ? 170 : (speck ? 232 : 250));
            std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * 64 + x) * 4)];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    return image;
}

// Shines unlit and casts no shadow: flashes, fire and markers.
Material Emissive(const Color& color) {
    Material m{color, {}, 1.0f};
    m.castsShadow = false;
    return m;
}

// The field of view the camera shows: the weapon's while the player zooms.
float FieldOfViewOf(const engine::Camera& camera) {
    const fpskit::FPSPlayer* player = fpskit::FPSPlayer::instance;
    if (player != nullptr && player->zoomed && player->weapons != nullptr) {
        if (const fpskit::Weapon* weapon = player->weapons->current()) {
            return weapon->zoomFieldOfView;
        }
    }
    // Also reached while the player zooms with no weapon in hand.
    return camera.fieldOfView;
}

// The size is the innermost scale, so it stretches this part alone and the centre stays in the
// parent's units. Hang further parts on `parent`, not on the result, or they inherit the stretch.
Matrix4 Part(const Matrix4& parent, const Vector3& center, const Vector3& size) {
    return parent * Matrix4::TRS(center, Quaternion::identity(), size);
}

}  // namespace

// Makes the two unit meshes once. Figures, pickups, grenades, blasts, the weapon, the markers and
// the moving boxes are all one of these under their own matrices; only the batched level has
// meshes of its own.
BattleScenePass::BattleScenePass(SceneRenderer& renderer) : renderer_(renderer) {
    MeshBuilder builder;
    builder.AddBox(Matrix4::Identity(), Color::white());
    box_ = renderer_.CreateMesh(builder.Take(), "unit box");
    builder.AddDiamond({0, 0, 0}, 1.0f, Color::white());
    diamond_ = renderer_.CreateMesh(builder.Take(), "unit diamond");
}

BattleScenePass::~BattleScenePass() {
    renderer_.DestroyMesh(box_);
    renderer_.DestroyMesh(diamond_);
    // Slots of surfaces without boxes are passed along too, here and in RebuildLevel, so
    // DestroyMesh has to accept an id that names no mesh.
    for (MeshId mesh : levelMeshes_) {
        renderer_.DestroyMesh(mesh);
    }
}

void BattleScenePass::LoadTextures() {
    // Set before the work, together with the look it is done for, so Draw comes back here only
    // when the look is another one and not on each frame.
    texturesLoaded_ = true;
    texturedFor_ = look_;
    for (int i = 0; i < kLevelSurfaceCount; ++i) {
        // A look can replace single surfaces: an empty entry keeps the surface's own address.
        const std::string* chosen =
            look_ != nullptr && !look_->textures[static_cast<std::size_t>(i)].empty()
                ? &look_->textures[static_cast<std::size_t>(i)]
                : nullptr;
        levelTextures_[static_cast<std::size_t>(i)] = TextureAt(
            chosen != nullptr ? *chosen
                              : std::string(LookOf(static_cast<LevelSurface>(i)).textureAddress));
    }
}

// Tries each address once and keeps the outcome, the real texture or the grid, for the life of the
// pass. Surfaces and looks that share an address share the texture, and a file that turns up later
// under a failed address is not picked up.
TextureId BattleScenePass::TextureAt(const std::string& address) {
    if (auto it = texturesByAddress_.find(address); it != texturesByAddress_.end()) {
        return it->second;
    }
    TextureId texture;
    try {
        const std::string path = assets::AssetStore::PathOf(address);
        if (!engine::FileSystem::IsFile(path)) {
            // Thrown to the handler just below, so a missing file ends the same way as a read or a
            // decode that throws.
            throw RenderError("no file at " + path);
        }
        const engine::FileSystem::Bytes bytes = engine::FileSystem::ReadAllBytes(path);
        texture = renderer_.CreateTextureFromPng(bytes, address);
    } catch (const std::exception& e) {
        engine::Debug::LogError("battle scene: texture " + address +
                                " is drawn as a grid: " + e.what());
        // Made at the first failure and shared by every address that fails after it.
        if (!grid_.valid()) {
            grid_ = renderer_.CreateTexture(GridTexture(), "level grid");
        }
        texture = grid_;
    }
    texturesByAddress_.emplace(address, texture);
    return texture;
}

// Looks the main camera up itself, for callers outside Draw. Draw uses the other overload with the
// camera CollectLevel has already found.
std::optional<SceneView> BattleScenePass::CameraView(float aspect) {
    return CameraView(engine::Camera::main(), aspect);
}

std::optional<SceneView> BattleScenePass::CameraView(const engine::Camera* camera, float aspect) {
    if (camera == nullptr) {
        return std::nullopt;
    }
    const float fieldOfView = FieldOfViewOf(*camera);
    const engine::Transform& t = camera->transform();
    SceneView view;
    view.eyePosition = t.position();
    view.view = Matrix4::View(t.position(), t.rotation());
    // The far plane is the nearer of the two limits: a camera set to 1000 is cut to 300, one set
    // to 120 keeps 120.
    view.projection = Matrix4::Perspective(fieldOfView, aspect, camera->nearClipPlane,
                                           std::min(camera->farClipPlane, kFarthest));
    return view;
}

// Fills the frame's lists in a single walk. They hold raw pointers into the scene, so they are
// emptied and refilled before anything else in Draw reads them; a pointer left from the last frame
// may belong to an object that is gone.
void BattleScenePass::CollectLevel() {
    seenBoxes_.clear();
    movingBoxes_.clear();
    enemies_.clear();
    pickups_.clear();
    camera_ = nullptr;
    look_ = nullptr;
    for (const engine::Behaviour* behaviour : engine::detail::AllBehaviours()) {
        if (behaviour == nullptr || !behaviour->isActiveAndEnabled()) {
            continue;
        }
        // The main camera as Camera::main finds it, without the list it makes.
        if (const auto* camera = dynamic_cast<const engine::Camera*>(behaviour)) {
            if (camera_ == nullptr && camera->CompareTag("MainCamera")) {
                camera_ = camera;
            }
        } else if (const auto* box = dynamic_cast<const engine::BoxCollider*>(behaviour)) {
            // Both tests are needed: the first picks the colliders that are level at all, the
            // second leaves out hit zones, which would otherwise show as boxes around the figures.
            if (IsDrawnLevelBox(*box) && !PartOfCharacter(box->gameObject())) {
                const LevelBox seen{box, box->bounds(), ClassifyLevelSurface(*box)};
                (movers_.count(box) != 0 ? movingBoxes_ : seenBoxes_).push_back(seen);
            }
        } else if (const auto* enemy = dynamic_cast<const fpskit::EnemyAI*>(behaviour)) {
            enemies_.push_back(enemy);
        } else if (const auto* pickup = dynamic_cast<const fpskit::Pickup*>(behaviour)) {
            pickups_.push_back(pickup);
        } else if (const auto* look = dynamic_cast<const SceneLook*>(behaviour)) {
            // The first active look in the list wins. With none, look_ stays null, the view keeps
            // its default light and fog, and the surfaces use their own textures.
            if (look_ == nullptr) {
                look_ = look;
            }
        }
    }
}

// Finds explosions by comparing each explosive's flag with the one stored at the last drawn frame.
// It walks all behaviours again because CollectLevel skips inactive ones, and an explosive may
// already be inactive when its flag is first seen set.
void BattleScenePass::FollowExplosives(float now) {
    grenades_.clear();
    for (const engine::Behaviour* behaviour : engine::detail::AllBehaviours()) {
        // A null behaviour needs no check of its own, as the cast of a null pointer gives null.
        const auto* explosive = dynamic_cast<const fpskit::Explosive*>(behaviour);
        if (explosive == nullptr) {
            continue;
        }
        // An explosive met for the first time gets an entry with frame 0. The test below then
        // keeps one that had already exploded by that time from starting a blast; Draw raises
        // frame_ before this call, so a stamped entry holds at least 1.
        ExplosiveSeen& seen = explosives_[explosive];
        if (explosive->exploded && !seen.exploded && seen.frame != 0) {
            blasts_.push_back({explosive->transform().position(), explosive->radius, now});
        }
        seen.exploded = explosive->exploded;
        seen.frame = frame_;
        // A thrown grenade: an explosive of its own, with no box (barrels are level boxes).
        if (!explosive->exploded && explosive->isActiveAndEnabled() &&
            explosive->GetComponent<engine::BoxCollider>() == nullptr) {
            grenades_.push_back(explosive);
        }
    }
    // Entries without this frame's stamp belong to explosives that are gone. They must go as well,
    // since a new explosive at the same address would inherit the old flag.
    std::erase_if(explosives_, [this](const auto& entry) { return entry.second.frame != frame_; });
    // A start later than `now` means the clock was set back. Dropping those and the expired ones
    // keeps the age that Draw works out for a fireball between 0 and 1.
    std::erase_if(blasts_, [now](const Blast& b) {
        return now - b.startedAt > kBlastSeconds || now < b.startedAt;
    });
}

bool BattleScenePass::LevelUnchanged() const {
    // The four-iterator form also compares the lengths, so a box that appears or goes is noticed.
    // Order counts too: the same boxes listed in another order read as changed, which costs a
    // rebuild but gives the same picture.
    return std::equal(seenBoxes_.begin(), seenBoxes_.end(), levelBoxes_.begin(), levelBoxes_.end(),
                      [](const LevelBox& a, const LevelBox& b) {
                          return a.collider == b.collider && a.surface == b.surface &&
                                 SameBounds(a.bounds, b.bounds);
                      });
}

void BattleScenePass::RebuildLevel() {
    if (LevelUnchanged()) {
        return;
    }
    // A box that moved (a lift, a pushed prop) leaves the batch for good and is drawn on its
    // own each frame, so it does not rebuild the level whenever it moves.
    bool moved = false;
    for (const LevelBox& box : seenBoxes_) {
        // Only boxes of the present batch are in builtBounds_, so a box that has just appeared is
        // not mistaken for one that moved.
        auto built = builtBounds_.find(box.collider);
        if (built != builtBounds_.end() && !SameBounds(built->second, box.bounds)) {
            movers_.insert(box.collider);
            // CollectLevel sorted this box before its move was known, so it is added here;
            // otherwise it would be missing from this one frame.
            movingBoxes_.push_back(box);
            moved = true;
        }
    }
    if (moved) {
        // Without this the box would be drawn twice, in the new batch and on its own.
        std::erase_if(seenBoxes_,
                      [this](const LevelBox& box) { return movers_.count(box.collider) != 0; });
        if (LevelUnchanged()) {
            return;
        }
    }
    // This copy is what later frames are compared with; builtBounds_ holds the same boxes, to be
    // looked up by collider.
    levelBoxes_ = seenBoxes_;
    builtBounds_.clear();
    for (const LevelBox& box : levelBoxes_) {
        builtBounds_.emplace(box.collider, box.bounds);
    }
    // Each id is cleared as its mesh goes, so a surface that has no boxes left is not drawn from a
    // destroyed mesh.
    for (MeshId& mesh : levelMeshes_) {
        renderer_.DestroyMesh(mesh);
        mesh = {};
    }
    std::array<MeshBuilder, kLevelSurfaceCount> builders;
    for (const LevelBox& box : levelBoxes_) {
        const LevelSurfaceLook& look = LookOf(box.surface);
        // Place and size go into the vertices in world space, which is why Draw gives the batch an
        // identity matrix.
        builders[static_cast<std::size_t>(box.surface)].AddBox(
            Matrix4::TRS(box.bounds.center, Quaternion::identity(), box.bounds.size()), look.tint,
            look.metresPerRepeat);
    }
    for (std::size_t i = 0; i < builders.size(); ++i) {
        if (!builders[i].empty()) {
            levelMeshes_[i] = renderer_.CreateMesh(builders[i].Take(), "level");
        }
    }
}

bool BattleScenePass::Draw(int width, int height) {
    CollectLevel();
    // A height of 0 gives a square aspect instead of a division by zero; 1280 x 720 gives about
    // 1.78.
    std::optional<SceneView> view = CameraView(
        camera_, height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f);
    // Leaves before the frame counter moves, so frame_ counts drawn scenes only and the
    // comparisons with the frame before carry on where they stopped.
    if (!view) {
        return false;
    }
    view->shadowReach = shadowReach_;
    if (look_ != nullptr) {
        view->lightDirection = look_->lightDirection;
        view->lightColor = look_->lightColor;
        view->ambientColor = look_->ambientColor;
        view->fogColor = look_->fogColor;
        view->fogStart = look_->fogStart;
        view->fogEnd = look_->fogEnd;
    }
    const float fieldOfView = FieldOfViewOf(*camera_);
    // Reading waits until there is a level box to draw. The second test covers a look that
    // appears, one that is replaced and one that goes away.
    if (!seenBoxes_.empty() && (!texturesLoaded_ || look_ != texturedFor_)) {
        LoadTextures();
    }
    // Has to come before the moving boxes are drawn, since it may add to movingBoxes_.
    RebuildLevel();
    const float now = engine::Time::time();
    // Raised once per scene and before anything is stamped with it: DrawEnemy compares with frame_
    // - 1, and FollowExplosives takes 0 as not seen yet.
    ++frame_;
    renderer_.BeginScene(width, height, *view);
    for (std::size_t i = 0; i < levelMeshes_.size(); ++i) {
        if (levelMeshes_[i].valid()) {
            // White, because the tint was already given to the batch's boxes in RebuildLevel. The
            // moving boxes below share the plain unit box and take their tint through the
            // material.
            Material material{Color::white(), levelTextures_[i]};
            // Lamps shine.
            if (static_cast<LevelSurface>(i) == LevelSurface::Light) {
                material.emissive = 0.8f;
            }
            // A ladder's zone is the space before the rungs, not a solid; nothing lies under
            // the ground for it to shade.
            material.castsShadow = static_cast<LevelSurface>(i) != LevelSurface::Ladder &&
                                   static_cast<LevelSurface>(i) != LevelSurface::Ground;
            renderer_.DrawMesh(levelMeshes_[i], Matrix4::Identity(), material);
        }
    }
    for (const LevelBox& box : movingBoxes_) {
        const std::size_t surface = static_cast<std::size_t>(box.surface);
        Material material{LookOf(box.surface).tint, levelTextures_[surface]};
        material.castsShadow = box.surface != LevelSurface::Ladder;
        renderer_.DrawMesh(
            box_, Matrix4::TRS(box.bounds.center, Quaternion::identity(), box.bounds.size()),
            material);
    }
    for (const fpskit::EnemyAI* enemy : enemies_) {
        DrawEnemy(*enemy, now);
    }
    // Pooled enemies come back at the same address, so their entries are kept (no allocation
    // as they return); only those long gone are dropped.
    if (frame_ % 1024 == 0) {
        // At frame 4096 an entry stamped 3072 stays, as 1024 is not more than 1024, and one
        // stamped 3071 goes.
        std::erase_if(flashes_,
                      [this](const auto& entry) { return frame_ - entry.second.frame > 1024; });
    }
    for (const fpskit::Pickup* pickup : pickups_) {
        DrawPickup(*pickup, now);
    }
    // Fills grenades_ and blasts_ for the two loops that follow.
    FollowExplosives(now);
    for (const fpskit::Explosive* grenade : grenades_) {
        renderer_.DrawMesh(diamond_,
                           Matrix4::TRS(grenade->transform().position(),
                                        Quaternion::Euler(now * 400.0f, now * 250.0f, 0.0f),
                                        {0.09f, 0.11f, 0.09f}),
                           {Color{0.22f, 0.3f, 0.16f, 1.0f}});
    }
    for (const Blast& blast : blasts_) {
        // A fireball that grows to half the blast's reach and fades towards dark red.
        const float t = (now - blast.startedAt) / kBlastSeconds;
        // For a radius of 4 the size starts at 0.6, is 1.3 halfway and ends at 2.
        const float size = blast.radius * 0.5f * (0.3f + 0.7f * t);
        renderer_.DrawMesh(diamond_,
                           Matrix4::TRS(blast.position, Quaternion::Euler(0.0f, t * 90.0f, 0.0f),
                                        {size, size, size}),
                           Emissive(Color{1.0f, 0.75f - 0.5f * t, 0.25f - 0.2f * t, 1.0f}));
    }
    if (const fpskit::FPSPlayer* player = fpskit::FPSPlayer::instance;
        player != nullptr && player->isActiveAndEnabled() && !player->dead) {
        // Comes before DrawMarkers, so a hurt found in this frame gets its mark in this frame.
        FollowPlayerDamage(*player, now);
        DrawWeapon(*player, now);
        DrawMarkers(*player, fieldOfView, now);
    }
    renderer_.EndScene();
    return true;
}

void BattleScenePass::DrawEnemy(const fpskit::EnemyAI& enemy, float now) {
    const engine::Transform& t = enemy.transform();
    Quaternion rotation = t.rotation();
    const bool dead = enemy.state == fpskit::EnemyAI::State::Dead;
    if (dead) {
        // Falls backwards over its feet in half a second.
        const float fall = std::clamp((now - enemy.deathTime) / 0.5f, 0.0f, 1.0f);
        // Multiplied on the right, so the figure tips about its own x axis whichever way it faces.
        // A quarter of a second after death it leans 45 degrees, and the clamp keeps it flat from
        // half a second on.
        rotation = rotation * Quaternion::Euler(-90.0f * fall, 0.0f, 0.0f);
    }
    const Matrix4 root = Matrix4::TRS(t.position(), rotation, t.lossyScale());
    const bool boss = enemy.def.boss;
    // A hit shows as a short red flash: the pass remembers each enemy's hit points.
    HitFlash& flash = flashes_[&enemy];
    // An enemy without a damage component reads 0 each frame and so does not flash.
    const float hitPoints = enemy.damage != nullptr ? enemy.damage->hitPoints : 0.0f;
    // Resetting keeps hit points from an earlier life from reading as a hit. On frame 1 a new
    // entry passes as drawn, which is harmless: its 0 hit points cannot be undercut by a living
    // enemy, and a hit time of -1 is too old to flash.
    if (flash.frame != frame_ - 1) {
        flash = {hitPoints, -1.0f, frame_};  // not drawn last frame: starts afresh
    }
    if (hitPoints < flash.hitPoints) {
        flash.hitAt = now;
    }
    // Stored after the comparison, so each loss starts one flash and healing starts none.
    flash.hitPoints = hitPoints;
    flash.frame = frame_;
    const bool flashing = now - flash.hitAt < kFlashSeconds && now >= flash.hitAt;
    Color uniform = boss ? Color{0.45f, 0.12f, 0.12f, 1.0f} : Color{0.30f, 0.38f, 0.22f, 1.0f};
    Color skin{0.92f, 0.72f, 0.55f, 1.0f};
    const float glow = flashing ? 0.6f : 0.0f;
    if (flashing) {
        uniform = {1.0f, 0.25f, 0.2f, 1.0f};
        skin = {1.0f, 0.35f, 0.3f, 1.0f};
    }
    const Color trousers{0.22f, 0.24f, 0.20f, 1.0f};
    // Legs swing from the hip while walking.
    const bool walking = enemy.state == fpskit::EnemyAI::State::Patrol ||
                         enemy.state == fpskit::EnemyAI::State::Chase;
    // Up to 28 degrees each way, one full stride in about 0.7 seconds. The side's sign below sets
    // the legs against each other.
    const float swing = walking ? 28.0f * std::sin(now * 9.0f) : 0.0f;
    for (const float side : {-1.0f, 1.0f}) {
        // The leg hangs from the hip, its centre 0.4 below and its length 0.8, so it turns about
        // its upper end and at rest its foot is at height 0.
        const Matrix4 hip =
            root * Matrix4::TRS({0.13f * side, 0.8f, 0.0f},
                                Quaternion::Euler(swing * side, 0.0f, 0.0f), Vector3::one());
        renderer_.DrawMesh(box_, Part(hip, {0.0f, -0.4f, 0.0f}, {0.22f, 0.8f, 0.26f}), {trousers});
    }
    // A hit throws the upper body back from the waist, easing back over the flash.
    const float flinch = flashing ? 14.0f * (1.0f - (now - flash.hitAt) / kFlashSeconds) : 0.0f;
    // Read from the right: the waist at 0.8 is moved to the origin, tilted and moved back. With no
    // flinch this equals `root`, so the parts below give their heights from the feet. The tilt is
    // 14 degrees at the hit and 7 after 0.075 seconds.
    const Matrix4 upper =
        root *
        Matrix4::TRS({0.0f, 0.8f, 0.0f}, Quaternion::Euler(-flinch, 0.0f, 0.0f), Vector3::one()) *
        Matrix4::TRS({0.0f, -0.8f, 0.0f}, Quaternion::identity(), Vector3::one());
    // Heights match the hit zones: body around 0.9 m, head at 1.65 m (radius 0.2).
    renderer_.DrawMesh(box_, Part(upper, {0.0f, 1.1f, 0.0f}, {0.62f, 0.62f, 0.34f}),
                       {uniform, {}, glow});
    renderer_.DrawMesh(box_, Part(upper, {0.0f, 1.65f, 0.0f}, {0.34f, 0.36f, 0.34f}),
                       {skin, {}, glow});
    // The rifle: at the hip while moving, at the shoulder while attacking.
    const bool aiming = enemy.state == fpskit::EnemyAI::State::Attack;
    renderer_.DrawMesh(
        box_,
        Part(upper, {0.2f, aiming ? 1.38f : 1.1f, aiming ? 0.42f : 0.32f}, {0.08f, 0.1f, 0.6f}),
        {Color{0.12f, 0.12f, 0.12f, 1.0f}});
    // A shot: the next one was set one fire interval ahead as it went.
    const float sinceShot = now - (enemy.nextShotTime - enemy.def.fireRate);
    // With nextShotTime 10.0 and a fireRate of 0.5 the shot went at 9.5, and its flash shows until
    // 9.56.
    if (aiming && sinceShot >= 0.0f && sinceShot < 0.06f) {
        renderer_.DrawMesh(diamond_, Part(upper, {0.2f, 1.38f, 0.8f}, {0.09f, 0.09f, 0.14f}),
                           Emissive(Color{1.0f, 0.8f, 0.3f, 1.0f}));
    }
    if (boss && !dead) {
        const float bob = 0.1f * std::sin(now * 3.0f);
        // Hung on `root` rather than `upper`, so a flinch does not shake the marker.
        renderer_.DrawMesh(diamond_, Part(root, {0.0f, 2.25f + bob, 0.0f}, {0.18f, 0.22f, 0.18f}),
                           Emissive(Color{1.0f, 0.15f, 0.1f, 1.0f}));
    }
}

void BattleScenePass::DrawPickup(const fpskit::Pickup& pickup, float now) {
    // Stays for a pickup that is neither health nor ammo.
    Color color{0.3f, 0.55f, 0.95f, 1.0f};
    if (dynamic_cast<const fpskit::HealthPickup*>(&pickup) != nullptr) {
        color = {0.2f, 0.85f, 0.3f, 1.0f};
    } else if (dynamic_cast<const fpskit::AmmoPickup*>(&pickup) != nullptr) {
        color = {0.95f, 0.8f, 0.2f, 1.0f};
    }
    // The box floats between 0.37 and 0.53 above the pickup's own position.
    const Vector3 position =
        pickup.transform().position() + Vector3{0.0f, 0.45f + 0.08f * std::sin(now * 2.5f), 0.0f};
    const Matrix4 model =
        Matrix4::TRS(position, Quaternion::Euler(0.0f, now * 90.0f, 0.0f), {0.4f, 0.4f, 0.4f});
    renderer_.DrawMesh(box_, model, Material{color, {}, 0.25f});
}

void BattleScenePass::DrawWeapon(const fpskit::FPSPlayer& player, float now) {
    if (player.cameraTransform == nullptr || player.weapons == nullptr) {
        return;
    }
    const fpskit::Weapon* weapon = player.weapons->current();
    if (weapon == nullptr || (player.zoomed && !weapon->canMoveWhenZoomed)) {
        return;  // nothing in hand, or looking through a scope
    }
    // The last shot was one fire interval before the next may go.
    const float sinceShot = now - (weapon->nextFireTime - weapon->fireRate);
    // Without the first test a weapon not yet fired could kick at the start: with nextFireTime 0
    // and a fireRate of 0.1, sinceShot is 0.1 at time 0, still inside the recoil.
    const bool firedRecently = weapon->nextFireTime > 0.0f && sinceShot >= 0.0f;
    // Falls from 1 to 0 over 0.12 seconds. At 0.06 it is 0.5, which puts the hand 0.035 back,
    // 0.0075 up and tilts it 3 degrees.
    const float kick = firedRecently ? std::max(0.0f, 1.0f - sinceShot / 0.12f) : 0.0f;
    const engine::Transform& eye = *player.cameraTransform;
    const Matrix4 camera = Matrix4::TRS(eye.position(), eye.rotation(), Vector3::one());
    const Matrix4 hand =
        camera * Matrix4::TRS({0.2f, -0.19f + 0.015f * kick, 0.62f - 0.07f * kick},
                              Quaternion::Euler(-6.0f * kick, 0.0f, 0.0f), Vector3::one());
    if (weapon->isGrenade) {
        renderer_.DrawMesh(diamond_, Part(hand, {0.0f, 0.0f, 0.0f}, {0.07f, 0.09f, 0.07f}),
                           {Color{0.25f, 0.35f, 0.2f, 1.0f}});
        // Ends here, so a grenade in hand shows neither muzzle flash nor tracer.
        return;
    }
    const Color metal{0.16f, 0.16f, 0.18f, 1.0f};
    renderer_.DrawMesh(box_, Part(hand, {0.0f, 0.0f, 0.0f}, {0.055f, 0.075f, 0.4f}), {metal});
    renderer_.DrawMesh(box_, Part(hand, {0.0f, -0.08f, -0.08f}, {0.05f, 0.12f, 0.06f}), {metal});
    // A melee swing still gets the recoil above, but no flash and no tracer.
    if (firedRecently && sinceShot < 0.05f && !weapon->meleeSwing) {
        renderer_.DrawMesh(diamond_, Part(hand, {0.0f, 0.0f, 0.27f}, {0.06f, 0.06f, 0.09f}),
                           Emissive(Color{1.0f, 0.85f, 0.35f, 1.0f}));
        // The tracer: a thin streak from the muzzle to the middle of the view, as far as the
        // shot reaches.
        const float reach = std::min(weapon->range, 60.0f);
        // The hand's resting place with the flash's 0.27 added ahead: 0.62 + 0.27 = 0.89. The
        // recoil is left out, so this offset must follow if the hand's is changed.
        const Vector3 muzzle{0.2f, -0.19f, 0.89f};
        const Vector3 path = Vector3{0.0f, 0.0f, reach} - muzzle;
        // The unit box is centred halfway along the path and stretched to its length, so it spans
        // exactly from the muzzle to the far point.
        const Matrix4 streak =
            camera * Matrix4::TRS(muzzle + path * 0.5f, Quaternion::LookRotation(path.normalized()),
                                  {0.012f, 0.012f, path.magnitude()});
        renderer_.DrawMesh(box_, streak, Emissive(Color{1.0f, 0.95f, 0.6f, 1.0f}));
    }
}

void BattleScenePass::FollowPlayerDamage(const fpskit::FPSPlayer& player, float now) {
    // A negative stored value means no earlier frame to compare with, so the first one is not
    // taken for a hurt.
    const bool hurt = playerHitPoints_ >= 0.0f && player.hitPoints < playerHitPoints_;
    // Stored whether hurt or not, so one loss counts once and healing raises the value the next
    // loss is measured from.
    playerHitPoints_ = player.hitPoints;
    if (!hurt) {
        return;
    }
    // The kit does not say who fired; the nearest enemy that has just shot did.
    const Vector3 eye = player.EyePosition();
    const fpskit::EnemyAI* shooter = nullptr;
    float nearest = 1e30f;
    for (const fpskit::EnemyAI* enemy : enemies_) {
        const float sinceShot = now - (enemy->nextShotTime - enemy->def.fireRate);
        if (enemy->state != fpskit::EnemyAI::State::Attack || sinceShot < 0.0f ||
            sinceShot > 0.1f) {
            continue;
        }
        // Squared distances sort the same way as true ones and need no root.
        const float d = (enemy->transform().position() - eye).sqrMagnitude();
        if (d < nearest) {
            nearest = d;
            shooter = enemy;
        }
    }
    // A loss with no recent shooter sets no new mark; one already showing runs on.
    if (shooter != nullptr) {
        // The place is copied, not the enemy's pointer, so the mark stays valid if the enemy is
        // removed while it shows.
        hurtFrom_ = shooter->transform().position();
        hurtAt_ = now;
    }
}

void BattleScenePass::DrawMarkers(const fpskit::FPSPlayer& player, float fieldOfView, float now) {
    if (player.cameraTransform == nullptr) {
        return;
    }
    const engine::Transform& eye = *player.cameraTransform;
    const Matrix4 camera = Matrix4::TRS(eye.position(), eye.rotation(), Vector3::one());
    // Sizes are for a 60 degree view; a zoomed view keeps them the same on screen.
    const float scale = std::tan(fieldOfView * 0.5f * 3.14159265f / 180.0f) /
                        std::tan(30.0f * 3.14159265f / 180.0f);
    const float sinceHit = now - player.hitMarkerTime;
    if (player.hitMarkerTime >= 0.0f && sinceHit >= 0.0f && sinceHit < kHitMarkerSeconds) {
        // Four short strokes on the diagonals, opening out as they fade.
        const float open = (0.012f + 0.006f * sinceHit / kHitMarkerSeconds) * scale;
        for (int corner = 0; corner < 4; ++corner) {
            const float angle = 45.0f + 90.0f * static_cast<float>(corner);
            const float radians = angle * 3.14159265f / 180.0f;
            // The stroke is rolled by the same angle that places it, so its long side points
            // outwards from the middle.
            const Matrix4 stroke = camera * Matrix4::TRS({open * std::cos(radians),
                                                          open * std::sin(radians), kMarkerDepth},
                                                         Quaternion::Euler(0.0f, 0.0f, angle),
                                                         Vector3{0.012f, 0.0025f, 0.001f} * scale);
            renderer_.DrawMesh(box_, stroke, Emissive(Color::white()));
        }
    }
    const float sinceHurt = now - hurtAt_;
    if (hurtAt_ >= 0.0f && sinceHurt >= 0.0f && sinceHurt < kHurtSeconds) {
        // The attacker's bearing in the view's own level: ahead is up the ring, behind down.
        const Vector3 local = Quaternion::Inverse(eye.rotation()) * (hurtFrom_ - eye.position());
        // Zero is straight ahead, a quarter turn is to the right, half a turn behind; height is
        // ignored. An attacker directly to the right puts the mark at (ring, 0).
        const float bearing = std::atan2(local.x, local.z);
        const float ring = 0.09f * scale;
        const float fade = 1.0f - sinceHurt / kHurtSeconds;
        // Rolling by minus the bearing lays the mark's long side along the ring: upright when it
        // sits at the right, level when at the top.
        const Matrix4 mark =
            camera *
            Matrix4::TRS({ring * std::sin(bearing), ring * std::cos(bearing), kMarkerDepth},
                         Quaternion::Euler(0.0f, 0.0f, -bearing * 180.0f / 3.14159265f),
                         Vector3{0.035f, 0.008f, 0.001f} * (scale * (0.6f + 0.4f * fade)));
        // The mark shrinks and darkens together: after half a second it has 0.8 of its size and a
        // red of 0.55.
        renderer_.DrawMesh(box_, mark, Emissive(Color{0.9f * fade + 0.1f, 0.05f, 0.05f, 1.0f}));
    }
}

}  // namespace platform::render::scene
