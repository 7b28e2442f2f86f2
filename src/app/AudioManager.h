#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/MusicType.h"
#include "app/SoundType.h"

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/ObjectRef.h"

// The one player of background music and effects, reached through `instance`. Its object has
// three children with audio sources: "AudioSource_Music" (one looping track at a time),
// "AudioSource_Sound" (effects as one-shots) and "AudioSource_SoundLoop" (the lucky-draw loop).
// Every clip under the built-in resource folder "Music/" is kept by name. The stored music and
// sound switches are the source of truth for the source volumes.
//
// The same effect does not start twice within half a second of its last start; different
// effects overlap freely.
class AudioManager : public platform::engine::Behaviour {
public:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using ClipMap = std::unordered_map<std::string, std::shared_ptr<platform::engine::AudioClip>,
                                       NameHash, std::equal_to<>>;

    static constexpr std::string_view kMusicSourceName = "AudioSource_Music";
    static constexpr std::string_view kSoundSourceName = "AudioSource_Sound";
    static constexpr std::string_view kLoopSourceName = "AudioSource_SoundLoop";
    static constexpr float kRepeatWindowSeconds = 0.5f;

    // The live manager; null when there is none.
    static AudioManager* instance;

    AudioManager();
    ~AudioManager() override;

    // The component type name in object descriptions.
    static constexpr const char* kTypeName = "AudioManager";
    // Registers the component for object descriptions:
    //   { "type": "AudioManager", "luckDraw": "LuckDraw" }
    // "luckDraw" (optional) names the lucky-draw clip among the loaded clips. Any other member,
    // a member of the wrong type or an unknown clip is refused with platform::assets::AssetError.
    static void RegisterComponentType();

    // Becomes `instance`, fills the clip dictionary, takes the children's sources and applies
    // the stored switches. Throws DuplicateKeyException for two clips of one name. A child
    // without a source leaves its field empty; the first call that needs it throws
    // std::logic_error naming the child.
    void Awake() override;
    // Takes the sources of children whose sources were added after Awake (objects built from
    // a description get their children's components after the parent's).
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Read the stored switch and set the source's volume to 1 (on) or 0 (off).
    void SoundVolume();
    void MusicVolume();
    bool isSoundVolumeOn() const { return _isSoundVolumeOn; }
    bool isMusicVolumeOn() const { return _isMusicVolumeOn; }
    // Both ignore the value and re-read the stored switch; store the switch first.
    void SetIsSoundVolumeOn(bool value);
    void SetIsMusicVolumeOn(bool value);
    // 1 when sound is on, else 0 (after re-reading the switch).
    float GetSourcesVolume();

    // Starts the track, unless the music source already plays it (re-entering the lobby
    // does not restart its music).
    void PlayBackGroundMusic(MusicType musicType, bool loop);
    void StopPlayGameingMusic();
    void JustMuteGamingMusic(bool isMute);
    void PauseBackgroundMusic();
    void ReduceVolume();
    void RefusedVolume();
    void ResumeVolume();

    void PlayEffect(SoundType soundType);
    void PlayEffect(std::string_view soundType);
    void PlayEffect(const std::shared_ptr<platform::engine::AudioClip>& ac);

    // Dictionary lookups by name; throw KeyNotFoundException for a name without a clip.
    std::shared_ptr<platform::engine::AudioClip> GetMusinAudioClip(MusicType musicType) const;
    std::shared_ptr<platform::engine::AudioClip> GetSoundAudioClip(SoundType soundType) const;
    std::shared_ptr<platform::engine::AudioClip> GetSoundAudioClip(std::string_view name) const;

    platform::engine::ObjectRef<platform::engine::AudioSource> _musicAudioSource;
    platform::engine::ObjectRef<platform::engine::AudioSource> _soundAudioSource;
    platform::engine::ObjectRef<platform::engine::AudioSource> LuckDrawSource;
    ClipMap allAudioClip;
    std::vector<std::shared_ptr<platform::engine::AudioClip>> clipList;
    std::shared_ptr<platform::engine::AudioClip> luckDraw;
    bool isLoad = true;
    float currentACTime = 0.0f;
    std::shared_ptr<platform::engine::AudioClip> _currnetAC;
    float _targetMusicVolume = 0.1f;
    bool _isSoundVolumeOn = true;
    bool _isMusicVolumeOn = true;
    bool isMusicMute = false;
    bool isSoundMute = false;

private:
    void LoadClips();
    void TakeSources();
    void ApplyStoredSwitches();
    // The source, or std::logic_error naming the missing child.
    platform::engine::AudioSource& Music() const;
    platform::engine::AudioSource& Sound() const;
    std::shared_ptr<platform::engine::AudioClip> Lookup(std::string_view name) const;
};
