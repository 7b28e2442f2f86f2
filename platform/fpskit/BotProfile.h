#pragma once

#include <optional>
#include <string_view>

namespace platform::fpskit {

// How a human-like scripted player handles the controls: how fast it notices and turns, how its
// aim settles while it tracks a target, where on the body it aims, and how it moves in a fight.
struct BotProfile {
    // Seconds from a new target to the first turn towards it.
    float reactionSeconds = 0.4f;
    // Degrees per second it can turn at most, and how much of the remaining angle it closes per
    // second (a hand slows down as the crosshair nears the target).
    float turnSpeed = 150.0f;
    float turnGain = 8.0f;
    // Aim error in degrees when a target is taken, the error it settles to while tracking, and
    // the seconds over which the error shrinks by e.
    float startError = 6.0f;
    float settledError = 1.2f;
    float settleSeconds = 1.0f;
    // Seconds between new directions of the hand's wobble.
    float wobbleSeconds = 0.35f;
    // Share of engagements in which it goes for the head rather than the body, and the height
    // above the feet it aims at on the body (the chest at 1.05 m, the belly lower).
    float headShare = 0.15f;
    float bodyHeight = 1.05f;
    // Degrees off its aim point within which it pulls the trigger.
    float fireCone = 3.0f;
    // Strafe strength (0 none, 1 full) while fighting, and the seconds between changes of side.
    float strafe = 0.0f;
    float strafeSeconds = 1.5f;
    // Below this share of its health, or while reloading, it steps out of the target's sight
    // when cover is near; 0 never.
    float coverHealth = 0.0f;
    float preferredDistance = 12.0f;

    // "casual" or "skilled"; none for any other name.
    static std::optional<BotProfile> Named(std::string_view name);
};

}  // namespace platform::fpskit
