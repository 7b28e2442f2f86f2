#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/AudioClip.h"

// The battle's sound clips by name, with the lengths the game's clip lists give them: the
// resources "Sounds/" (the battle's own) and "Music/" (the audio manager's), the same lists the
// synthesiser checks every sound against. Read once and shared by every battle; a process reset
// forgets them.
class BattleClips {
public:
    static constexpr float kUnlistedSeconds = 1.0f;

    // A name no list holds is a content fault: logged once as an error, and the clip is made
    // with kUnlistedSeconds so that the battle still runs.
    static std::shared_ptr<platform::engine::AudioClip> Get(std::string_view name);
};
