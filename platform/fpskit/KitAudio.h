#pragma once

#include <memory>

namespace platform::engine {
class AudioSource;
class AudioClip;
}  // namespace platform::engine

namespace platform::fpskit {

// The kit's sound switch. The kit's sources (player, enemies, weapons) are silenced (volume 0)
// while it is off and get their volume back when it turns on; one-shots of shots and
// explosions play only while it is on. The game sets it at start and on every change of the
// stored sound switch. On after launch and after a process reset.
class KitAudio {
public:
    static bool soundOn();
    static void SetSoundOn(bool on);

    // Sources follow the switch from now on (at `volume` while on).
    static void Register(engine::AudioSource* source, float volume = 1.0f);
    static void Unregister(engine::AudioSource* source);
    // Plays a one-shot on `source` while the switch is on; nothing without source or clip.
    static void PlayOneShot(engine::AudioSource* source,
                            const std::shared_ptr<engine::AudioClip>& clip, float volume = 1.0f);
};

}  // namespace platform::fpskit
