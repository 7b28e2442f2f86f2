/*
 * Runs the climb while the player's movement names this ladder as its current one: each frame it
 * turns the view, pins the player to the line and marks the movement as climbing. Player and
 * movement come from the main camera and are looked up on demand at each entry point. Once
 * climbing is set, StandingAtFoot stays false even on the ground, and PlayerLeft clears it.
 */
#include "battle/Ladder.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/fpskit/CameraController.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/LookController.h"
#include "platform/fpskit/PlayerMovement.h"

using platform::engine::Vector3;

void Ladder::FindPlayer() {
    if (player != nullptr) {
        return;
    }
    if (auto* camera = platform::fpskit::CameraController::Main()) {
        player = camera->player;
        movement = player ? player->movement : nullptr;
    }
}

void Ladder::Start() {
    FindPlayer();
}

void Ladder::FaceRo() {
    if (player == nullptr || player->look == nullptr || ro == nullptr) {
        return;
    }
    player->look->FaceDirection(ro->position() - player->EyePosition());
}

// Needs player and movement to be set; Update checks both before the call.
bool Ladder::StandingAtFoot() const {
    // At the foot of the ladder and not pushing up: the player walks, it does not climb.
    return movement->grounded && !movement->climbing && player->input.moveY <= 0.0f;
}

void Ladder::Update() {
    FindPlayer();
    if (player == nullptr || movement == nullptr || movement->ladder != this || target == nullptr) {
        return;
    }
    if (StandingAtFoot()) {
        return;
    }
    FaceRo();
    const Vector3 at = player->transform().position();
    const Vector3 line = target->position();
    // Only x and z snap to the line; the height stays as it was.
    player->transform().SetPosition({line.x, at.y, line.z});
    movement->climbing = true;
    movement->suppressClimbingSound = !playClimbingAudio;
    // A held crouch with vertical input below 0.1 either way does not leave the player crouched on
    // the ladder.
    if (std::fabs(player->input.moveY) < 0.1f && player->input.crouchHold) {
        movement->crouched = false;
    }
}

void Ladder::SetPlayerPo() {
    FindPlayer();
    if (player == nullptr || target == nullptr) {
        return;
    }
    FaceRo();
    const Vector3 line = target->position();
    // A positive yRo lowers the player: height 5 with yRo 0.5 gives 4.5.
    player->transform().SetPosition({line.x, player->transform().position().y - yRo, line.z});
}

void Ladder::setPlayer() {
    FindPlayer();
    if (!rotatePlayer || rotatePlayerRo == nullptr || player == nullptr ||
        player->look == nullptr) {
        return;
    }
    player->look->FaceDirection(rotatePlayerRo->forward());
}

void Ladder::PlayerLeft() {
    FindPlayer();
    if (movement == nullptr) {
        return;
    }
    movement->climbing = false;
    // Drops jump input so that a jump held on the ladder does not carry over.
    player->input.jumpHold = false;
    player->input.jumpPress = false;
    movement->landingTime = platform::engine::Time::time() + kLandingDelay;
    movement->suppressClimbingSound = false;
}
