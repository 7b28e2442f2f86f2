/*
 * Plays music and effects through audio sources on child objects, using clips indexed by name.
 * Awake fills the index, finds the sources and applies the stored switches; Start repeats the last
 * two steps if a source was still missing. Callers choose a clip by enumerator or name, and both
 * end in one lookup that throws when nothing matches. Music replaces the clip on its source, while
 * effects are layered as one-shots and filtered by a short repeat window that Update expires. The
 * switches in ArchiveData are re-read whenever a volume is applied, so the flags here are only
 * copies.
 */
#include "app/AudioManager.h"

#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/events/DuplicateKeyException.h"
#include "core/events/KeyNotFoundException.h"
#include "save/ArchiveData.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Process.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

using platform::engine::AudioClip;
using platform::engine::AudioSource;

AudioManager* AudioManager::instance = nullptr;

namespace {

// Returns null both when the child does not exist and when it has no audio source, so callers need
// a single test.
AudioSource* SourceOfChild(platform::engine::Transform& parent, std::string_view name) {
    platform::engine::Transform* child = parent.Find(name);
    return child ? child->gameObject().GetComponent<AudioSource>() : nullptr;
}

[[noreturn]] void MissingSource(std::string_view child) {
    throw std::logic_error("AudioManager has no audio source on its child '" + std::string(child) +
                           "'");
}

}  // namespace

void AudioManager::RegisterComponentType() {
    using platform::assets::AssetError;
    platform::assets::ComponentRegistry::Register(
        kTypeName, [](platform::engine::GameObject& object, const nlohmann::json& params) {
            std::string luckDrawName;
            if (!params.is_object()) {
                throw AssetError("AudioManager: parameters must be an object");
            }
            for (const auto& [key, value] : params.items()) {
                if (key != "luckDraw") {
                    throw AssetError("AudioManager: unknown member '" + key + "'");
                }
                if (!value.is_string()) {
                    throw AssetError("AudioManager: 'luckDraw' must be a clip name");
                }
                luckDrawName = value.get<std::string>();
            }
            // The clip search below relies on Awake having filled allAudioClip by the time
            // AddComponent returns.
            auto* manager = object.AddComponent<AudioManager>();
            if (!luckDrawName.empty()) {
                const auto found = manager->allAudioClip.find(luckDrawName);
                if (found == manager->allAudioClip.end()) {
                    // The component is already attached at this point, so it is removed before the
                    // throw; otherwise a refused description would leave a working manager on the
                    // object.
                    platform::engine::Object::DestroyImmediate(manager);
                    throw AssetError("AudioManager: no clip '" + luckDrawName + "' for 'luckDraw'");
                }
                manager->luckDraw = found->second;
            }
        });
}

AudioManager::AudioManager() {
    // The static initialiser runs once per process, so creating several managers still adds a
    // single reset hook.
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { instance = nullptr; });
        return true;
    }();
    (void)registered;
}

AudioManager::~AudioManager() {
    // A later manager may have taken over instance in its own Awake; the test keeps this one from
    // clearing the newer pointer.
    if (instance == this) {
        instance = nullptr;
    }
}

void AudioManager::Awake() {
    // The order matters: the switches are applied to sources, so TakeSources has to come before
    // ApplyStoredSwitches.
    instance = this;
    LoadClips();
    TakeSources();
    ApplyStoredSwitches();
}

void AudioManager::Start() {
    // One missing source is enough to search again. TakeSources fills only empty fields, so
    // sources found in Awake are kept.
    if (!_musicAudioSource || !_soundAudioSource || !LuckDrawSource) {
        TakeSources();
        ApplyStoredSwitches();
    }
}

void AudioManager::ApplyStoredSwitches() {
    // A source still missing fails at its first use, not here.
    if (_musicAudioSource) {
        // MusicVolume goes through Music(), which throws without a source; the other branch
        // therefore refreshes just the flag. The sound half below works the same way.
        MusicVolume();
    } else {
        _isMusicVolumeOn = ArchiveData::GetInstance().GetMusicIsOn();
    }
    if (_soundAudioSource) {
        SoundVolume();
    } else {
        _isSoundVolumeOn = ArchiveData::GetInstance().GetSoundIsOn();
    }
}

void AudioManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void AudioManager::LoadClips() {
    // isLoad means that loading is still due. It is cleared only after every clip is indexed, and
    // a second pass over a filled map would throw on the first repeated name.
    if (!isLoad) {
        return;
    }
    clipList = platform::assets::Resources::LoadAllAudioClips("Music/");
    for (const std::shared_ptr<AudioClip>& clip : clipList) {
        // try_emplace leaves an existing entry alone and reports false, which is how a second clip
        // of the same name is detected.
        if (!allAudioClip.try_emplace(clip->name(), clip).second) {
            throw DuplicateKeyException(clip->name());
        }
    }
    isLoad = false;
}

void AudioManager::TakeSources() {
    platform::engine::Transform& self = transform();
    if (!_musicAudioSource) {
        _musicAudioSource = SourceOfChild(self, kMusicSourceName);
    }
    if (!_soundAudioSource) {
        _soundAudioSource = SourceOfChild(self, kSoundSourceName);
    }
    if (!LuckDrawSource) {
        LuckDrawSource = SourceOfChild(self, kLoopSourceName);
    }
}

AudioSource& AudioManager::Music() const {
    if (!_musicAudioSource) {
        MissingSource(kMusicSourceName);
    }
    return *_musicAudioSource;
}

AudioSource& AudioManager::Sound() const {
    if (!_soundAudioSource) {
        MissingSource(kSoundSourceName);
    }
    return *_soundAudioSource;
}

// [SECTION] Volumes

void AudioManager::SoundVolume() {
    _isSoundVolumeOn = ArchiveData::GetInstance().GetSoundIsOn();
    Sound().SetVolume(_isSoundVolumeOn ? 1.0f : 0.0f);
}

void AudioManager::MusicVolume() {
    _isMusicVolumeOn = ArchiveData::GetInstance().GetMusicIsOn();
    Music().SetVolume(_isMusicVolumeOn ? 1.0f : 0.0f);
}

void AudioManager::SetIsSoundVolumeOn(bool /*value*/) {
    SoundVolume();
}

void AudioManager::SetIsMusicVolumeOn(bool /*value*/) {
    MusicVolume();
}

float AudioManager::GetSourcesVolume() {
    SoundVolume();
    return _isSoundVolumeOn ? 1.0f : 0.0f;
}

// [SECTION] Music

void AudioManager::PlayBackGroundMusic(MusicType musicType, bool loop) {
    const std::shared_ptr<AudioClip> track = GetMusinAudioClip(musicType);
    AudioSource& music = Music();
    // Both conditions are needed: the right track that is not playing must be started again. On
    // this early return the mute and loop settings stay as they were.
    if (music.clip() == track && music.isPlaying()) {
        return;
    }
    music.SetMute(false);
    music.SetClip(track);
    // Before Play, so the start is a looping one from its first moment.
    music.SetLoop(loop);
    music.Play();
}

void AudioManager::StopPlayGameingMusic() {
    AudioSource& music = Music();
    // The mute outlasts the stop. PlayBackGroundMusic lifts it when it starts a track, as do
    // ResumeVolume and JustMuteGamingMusic(false).
    music.SetMute(true);
    music.Stop();
    music.SetLoop(false);
}

void AudioManager::JustMuteGamingMusic(bool isMute) {
    Music().SetMute(isMute);
}

void AudioManager::PauseBackgroundMusic() {
    Music().Pause();
}

void AudioManager::ReduceVolume() {
    Music().SetMute(true);
}

void AudioManager::RefusedVolume() {
    Music().SetMute(true);
}

void AudioManager::ResumeVolume() {
    Music().SetMute(false);
}

// [SECTION] Effects

void AudioManager::PlayEffect(SoundType soundType) {
    PlayEffect(GetSoundAudioClip(soundType));
}

void AudioManager::PlayEffect(std::string_view soundType) {
    PlayEffect(GetSoundAudioClip(soundType));
}

// Only the latest effect is remembered. With A played at 0 s, another A at 0.3 s is dropped, but B
// at 0.3 s plays and takes A's place, so A at 0.4 s plays again. Clips are compared by name, not
// by pointer.
void AudioManager::PlayEffect(const std::shared_ptr<AudioClip>& ac) {
    AudioSource& sound = Sound();
    // SoundVolume sets exactly 0 or 1, so the exact comparison works. A silent request is not
    // remembered and cannot block the same effect once sound is back on.
    if (sound.volume() == 0.0f) {
        return;
    }
    if (_currnetAC && ac && _currnetAC->name() == ac->name()) {
        return;
    }
    sound.PlayOneShot(ac, sound.volume());
    _currnetAC = ac;
    // The window runs from this start.
    currentACTime = 0.0f;
}

void AudioManager::Update() {
    // The timer also runs while no clip is remembered, which does not matter because PlayEffect
    // restarts it. With frames of 0.25 s, the clip is forgotten on the second Update after its
    // start.
    currentACTime += platform::engine::Time::deltaTime();
    if (currentACTime >= kRepeatWindowSeconds) {
        currentACTime = 0.0f;
        _currnetAC.reset();
    }
}

// [SECTION] Clips

std::shared_ptr<AudioClip> AudioManager::Lookup(std::string_view name) const {
    // The map's transparent hash and comparison let a string_view be searched without building a
    // string.
    const auto found = allAudioClip.find(name);
    if (found == allAudioClip.end()) {
        throw KeyNotFoundException(std::string(name));
    }
    return found->second;
}

std::shared_ptr<AudioClip> AudioManager::GetMusinAudioClip(MusicType musicType) const {
    // The enumerator's text is the key, so a clip asset must carry exactly that name; renaming
    // either side makes the lookup throw.
    return Lookup(ToString(musicType));
}

std::shared_ptr<AudioClip> AudioManager::GetSoundAudioClip(SoundType soundType) const {
    return Lookup(ToString(soundType));
}

std::shared_ptr<AudioClip> AudioManager::GetSoundAudioClip(std::string_view name) const {
    return Lookup(name);
}
