#include "platform/fpskit/BotProfile.h"

namespace platform::fpskit {

std::optional<BotProfile> BotProfile::Named(std::string_view name) {
    if (name == "casual") {
        // A thumb on glass: slow to notice, wide aim that settles slowly, at the body's centre,
        // standing its ground.
        BotProfile casual;
        casual.reactionSeconds = 0.55f;
        casual.turnSpeed = 120.0f;
        casual.turnGain = 6.0f;
        casual.startError = 7.0f;
        casual.settledError = 1.6f;
        casual.settleSeconds = 1.2f;
        casual.headShare = 0.03f;
        // Centre mass, so a wobble up seldom strays onto the head.
        casual.bodyHeight = 0.8f;
        casual.fireCone = 3.5f;
        casual.strafe = 0.3f;
        casual.strafeSeconds = 2.0f;
        casual.coverHealth = 0.0f;
        return casual;
    }
    if (name == "skilled") {
        // A practised player: quick to react, tight aim, goes for heads, strafes and takes
        // cover to reload or when hurt.
        BotProfile skilled;
        skilled.reactionSeconds = 0.22f;
        skilled.turnSpeed = 300.0f;
        skilled.turnGain = 12.0f;
        skilled.startError = 4.0f;
        skilled.settledError = 0.4f;
        skilled.settleSeconds = 0.6f;
        skilled.headShare = 0.35f;
        skilled.fireCone = 2.0f;
        skilled.strafe = 0.8f;
        skilled.strafeSeconds = 1.2f;
        skilled.coverHealth = 0.35f;
        return skilled;
    }
    return std::nullopt;
}

}  // namespace platform::fpskit
