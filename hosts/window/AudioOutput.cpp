/*
 * Makes the engine's simulated sound audible through SDL_mixer. Update compares the audio sources
 * with the voices it keeps by instance id, starts, pauses, resumes or halts mixer channels to
 * match, and then plays the one-shots recorded since its last call. Both paths load clips through
 * the Chunk cache and place sounds relative to the listener read at the start of that update. If
 * no device opens, a warning is written and the object stays silent. SetPaused freezes the mixer
 * and Update together.
 */
#include "AudioOutput.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/engine/AudioRecord.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace window {

namespace {

// Channels for looping sources and one-shots together; a busy frame takes the oldest one-shot's.
constexpr int kChannels = 32;

// Maps 0 to 1 onto the mixer's 0 to 128, so 0.5 gives 64. Values outside the range are clamped
// first.
int MixerVolume(float volume, bool muted) {
    if (muted) {
        return 0;
    }
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

AudioOutput::AudioOutput(const std::filesystem::path& assets, std::ostream& warnings)
    : warnings_(warnings), files_(assets) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warnings_ << "waveshot-play: no audio device (" << SDL_GetError() << "); running silent\n";
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        warnings_ << "waveshot-play: no audio device (" << Mix_GetError() << "); running silent\n";
        // The destructor returns early when open_ is false, so the subsystem started above has to
        // be closed here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    open_ = true;
    // Sounds already played before the device opened are not caught up.
    nextSound_ = platform::engine::AudioRecord::Next();
}

// Converts world positions into SDL_mixer's terms: an angle in degrees clockwise from straight
// ahead, and a distance from 0 (near) to 255 (far).
AudioOutput::Placement AudioOutput::Place(const platform::engine::Vector3& listener,
                                          const platform::engine::Vector3& listenerForward,
                                          const platform::engine::Vector3& sound) {
    platform::engine::Vector3 to = sound - listener;
    // Height is dropped from both the offset and the facing, so a sound directly overhead counts
    // as being on the listener.
    to.y = 0.0f;
    const float distance = to.magnitude();
    Placement placement;
    // Full loudness up to kNearDistance, then a linear fall to kFarDistance; halfway between them
    // gives 0.5, which becomes 128.
    const float far =
        std::clamp((distance - kNearDistance) / (kFarDistance - kNearDistance), 0.0f, 1.0f);
    placement.distance = static_cast<int>(std::lround(far * 255.0f));
    platform::engine::Vector3 forward{listenerForward.x, 0.0f, listenerForward.z};
    if (distance < 1e-3f || forward.magnitude() < 1e-6f) {
        return placement;  // on the listener, or looking straight up or down: centred
    }
    forward = forward.normalized();
    // The engine's right hand: forward (0, 0, 1) has (1, 0, 0) on its right.
    const float ahead = to.x * forward.x + to.z * forward.z;
    // Facing (0, 0, 1) with a sound at (5, 0, 0) gives ahead 0 and right 5, so the angle is 90. At
    // (-5, 0, 0) it is -90, which becomes 270.
    const float right = to.x * forward.z - to.z * forward.x;
    const double degrees = std::atan2(static_cast<double>(right), static_cast<double>(ahead)) *
                           180.0 / 3.14159265358979323846;
    // The remainder is needed because rounding can reach 360: -0.3 degrees becomes 359.7, rounds
    // to 360 and wraps to 0.
    placement.angle =
        static_cast<int>(std::lround(degrees < 0.0 ? degrees + 360.0 : degrees)) % 360;
    return placement;
}

void AudioOutput::ReadListener() {
    // Without a main camera the old listener values remain but hasListener_ is false, and Position
    // then centres the sound.
    platform::engine::Camera* camera = platform::engine::Camera::main();
    hasListener_ = camera != nullptr;
    if (hasListener_) {
        listener_ = camera->transform().position();
        listenerForward_ = camera->transform().forward();
    }
}

void AudioOutput::Position(int channel, bool positional,
                           const platform::engine::Vector3& position) {
    if (!positional || !hasListener_) {
        // A channel keeps its panning from the sound it played before.
        Mix_SetPosition(channel, 0, 0);
        return;
    }
    const Placement p = Place(listener_, listenerForward_, position);
    Mix_SetPosition(channel, static_cast<Sint16>(p.angle), static_cast<Uint8>(p.distance));
}

AudioOutput::~AudioOutput() {
    if (!open_) {
        return;
    }
    // Channels are halted before their chunks are freed, and the chunks are freed while the mixer
    // is still open.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns the loaded sound for a clip, or null when there is none. Successes and failures are both
// remembered, so a missing clip costs one search and one warning, not one per frame. The cache
// owns the chunks until the destructor frees them.
Mix_Chunk* AudioOutput::Chunk(std::string_view clipName) {
    if (const auto it = chunks_.find(clipName); it != chunks_.end()) {
        return it->second;
    }
    if (missing_.count(clipName) != 0) {
        return nullptr;
    }
    const std::filesystem::path file = files_.Find(clipName);
    Mix_Chunk* chunk = file.empty() ? nullptr : Mix_LoadWAV(file.string().c_str());
    if (chunk == nullptr) {
        missing_.emplace(clipName);
        warnings_ << "waveshot-play: no sound for the clip \"" << clipName << "\" ("
                  << (file.empty() ? std::string("no .ogg or .wav of that name in the assets")
                                   : file.string() + ": " + Mix_GetError())
                  << "); it stays silent\n";
        return nullptr;
    }
    chunks_.emplace(clipName, chunk);
    return chunk;
}

void AudioOutput::Stop(Voice& voice) {
    if (voice.channel >= 0) {
        Mix_HaltChannel(voice.channel);
        voice.channel = -1;
    }
}

void AudioOutput::Update() {
    using platform::engine::AudioRecord;
    using platform::engine::AudioSource;
    using platform::engine::SoundKind;
    // While paused, nextSound_ stands still too, so one-shots recorded meanwhile are looked at on
    // the first update after resuming.
    if (!open_ || paused_) {
        return;
    }
    // Read once per update so that the sources and one-shots below are placed against the same
    // listener.
    ReadListener();
    // Sources that play now.
    std::set<int> alive;
    for (platform::engine::Behaviour* behaviour : platform::engine::Engine::Get().behaviours()) {
        auto* source = dynamic_cast<AudioSource*>(behaviour);
        if (source == nullptr || !source->clip()) {
            continue;
        }
        const int id = source->GetInstanceID();
        const bool playing = source->isPlaying() && source->isActiveAndEnabled();
        const std::string& clip = source->clip()->name();
        auto it = voices_.find(id);
        if (!playing) {
            // A source stopped part-way keeps its place: that is a pause.
            if (it != voices_.end() && it->second.channel >= 0 && it->second.clip == clip &&
                source->time() > 0.0f && source->isActiveAndEnabled()) {
                if (!it->second.paused) {
                    Mix_Pause(it->second.channel);
                    it->second.paused = true;
                }
                alive.insert(id);
            }
            continue;
        }
        alive.insert(id);
        Voice& voice = voices_[id];
        // A voice just created by the lookup above has an empty clip name, which marks it as not
        // yet started.
        const bool fresh = voice.clip.empty();
        // A one-shot-length source whose time falls back by more than 0.05 s was played again:
        // from 1.20 to 0.10 restarts it, from 1.20 to 1.17 does not. Loops are excluded because
        // their time falls back at each wrap.
        const bool restarted = !source->loop() && source->time() + 0.05f < voice.lastTime;
        if (voice.channel >= 0 && !voice.paused && Mix_Playing(voice.channel) == 0) {
            voice.channel = -1;  // the file ran out before the clip's stated length
        }
        if (fresh || voice.clip != clip || voice.looping != source->loop() || restarted) {
            Stop(voice);
            // Stored even when no chunk is found, so a silent clip is not taken for a new one on
            // the next update.
            voice.clip = clip;
            voice.looping = source->loop();
            voice.paused = false;
            if (Mix_Chunk* chunk = Chunk(clip)) {
                // The mixer takes -1 as "repeat forever" and 0 as "play once". It returns -1 when
                // no channel can be had, and the voice then stays silent.
                voice.channel = Mix_PlayChannel(-1, chunk, voice.looping ? -1 : 0);
                // A flat source needs its channel's panning cleared just once, at the start;
                // spatial ones are placed further down.
                if (voice.channel >= 0 && !source->spatial()) {
                    Position(voice.channel, false, {});
                }
            }
        } else if (voice.paused && voice.channel >= 0) {
            Mix_Resume(voice.channel);
            voice.paused = false;
        }
        voice.lastTime = source->time();
        if (voice.channel >= 0) {
            // Applied on every update because the game can change volume or mute while the sound
            // plays.
            Mix_Volume(voice.channel, MixerVolume(source->volume(), source->mute()));
            if (source->spatial()) {
                // A moving source (a lift, an enemy) is placed again every frame.
                Position(voice.channel, true, source->transform().position());
            }
        }
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (alive.count(it->first) == 0) {
            Stop(it->second);
            // erase returns the next iterator, since the erased one is no longer valid.
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }

    // One-shots started since the last look.
    if (nextSound_ < AudioRecord::Oldest()) {
        // Records dropped before they were read are counted and skipped: with nextSound_ at 10 and
        // the oldest kept at 25, missed_ grows by 15.
        missed_ += AudioRecord::Oldest() - nextSound_;
        nextSound_ = AudioRecord::Oldest();
    }
    for (; nextSound_ < AudioRecord::Next(); ++nextSound_) {
        const platform::engine::PlayedSound* sound = AudioRecord::Find(nextSound_);
        // Other kinds are passed over here, and muted or zero-volume one-shots do not take up a
        // channel.
        if (sound == nullptr || sound->kind != SoundKind::OneShot || sound->muted ||
            sound->volume <= 0.0f) {
            continue;
        }
        if (Mix_Chunk* chunk = Chunk(sound->clip)) {
            const int channel = Mix_PlayChannel(-1, chunk, 0);
            if (channel >= 0) {
                Mix_Volume(channel, MixerVolume(sound->volume, false));
                // One-shots are placed once, at their recorded position, and do not follow a
                // moving object.
                Position(channel, sound->positional, sound->position);
            }
        }
    }
}

void AudioOutput::SetPaused(bool paused) {
    // Ignoring a repeated state keeps a second call from resuming or pausing channels again.
    if (!open_ || paused == paused_) {
        return;
    }
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
    } else {
        // This resumes every channel, including those of sources the game has paused, so the loop
        // below has to follow it.
        Mix_Resume(-1);
        // Channels the game paused itself stay paused.
        for (auto& [id, voice] : voices_) {
            if (voice.paused && voice.channel >= 0) {
                Mix_Pause(voice.channel);
            }
        }
    }
}

}  // namespace window
