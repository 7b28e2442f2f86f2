/*
 * Looks up battle sounds by name in a map that the first request fills from the clip folders. The
 * map sits in one state object made on first use, which a process reset empties so that the next
 * request reads the folders again.
 */
#include "battle/BattleClips.h"

#include <functional>
#include <map>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"

using platform::engine::AudioClip;

namespace {
struct State {
    bool loaded = false;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
};
State& Get() {
    static State* state = [] {
        auto* s = new State();
        platform::engine::Process::OnReset([s] { *s = State{}; });
        return s;
    }();
    return *state;
}
}  // namespace

std::shared_ptr<AudioClip> BattleClips::Get(std::string_view name) {
    State& state = ::Get();
    if (!state.loaded) {
        state.loaded = true;
        for (const char* folder : {"Sounds/", "Music/"}) {
            for (std::shared_ptr<AudioClip>& clip :
                 platform::assets::Resources::LoadAllAudioClips(folder)) {
                // The first clip to take a name keeps it, so one in Sounds/ wins over a namesake
                // in Music/.
                state.clips.try_emplace(clip->name(), std::move(clip));
            }
        }
    }
    if (const auto it = state.clips.find(name); it != state.clips.end()) {
        return it->second;
    }
    platform::engine::Debug::LogError("battle sound \"" + std::string(name) +
                                      "\" is in no clip list (Sounds/ or Music/)");
    auto clip = AudioClip::Create(std::string(name), kUnlistedSeconds);
    // Keeping the made clip lets the next request for this name find it, so the error is not
    // logged again.
    state.clips.emplace(std::string(name), clip);
    return clip;
}
