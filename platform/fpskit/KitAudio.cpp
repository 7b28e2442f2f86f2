/*
 * Keeps a weak list of the kit's sources with their intended volumes and rewrites each volume when
 * the switch is set. One-shots check the switch at the moment they are asked for.
 */
#include "platform/fpskit/KitAudio.h"

#include <algorithm>
#include <vector>

#include "platform/engine/AudioSource.h"
#include "platform/engine/ObjectRef.h"
#include "platform/engine/Process.h"

namespace platform::fpskit {

namespace {
// Sources go away with their scene without telling the switch, so each is held weakly.
struct Registered {
    engine::ObjectRef<engine::AudioSource> source;
    // The volume to return to; the source's own is 0 while the switch is off.
    float volume;
};
struct State {
    bool on = true;
    std::vector<Registered> sources;
};
State& Get() {
    static State* state = [] {
        auto* s = new State();
        engine::Process::OnReset([s] { *s = State{}; });
        return s;
    }();
    return *state;
}
}  // namespace

bool KitAudio::soundOn() {
    return Get().on;
}

void KitAudio::SetSoundOn(bool on) {
    State& s = Get();
    s.on = on;
    // Dead sources go first, because the loop below dereferences each entry.
    std::erase_if(s.sources, [](const Registered& r) { return r.source == nullptr; });
    for (const Registered& r : s.sources) {
        r.source->SetVolume(on ? r.volume : 0.0f);
    }
}

void KitAudio::Register(engine::AudioSource* source, float volume) {
    if (source == nullptr) {
        return;
    }
    State& s = Get();
    // Registering again replaces the old entry and its volume, so a source is never listed twice.
    Unregister(source);
    s.sources.push_back({source, volume});
    source->SetVolume(s.on ? volume : 0.0f);
}

void KitAudio::Unregister(engine::AudioSource* source) {
    std::erase_if(Get().sources, [&](const Registered& r) {
        return r.source == nullptr || r.source.get() == source;
    });
}

void KitAudio::PlayOneShot(engine::AudioSource* source,
                           const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    // A one-shot asked for while the switch is off is dropped, not played later.
    if (source == nullptr || !clip || !Get().on) {
        return;
    }
    source->PlayOneShot(clip, volume);
}

}  // namespace platform::fpskit
