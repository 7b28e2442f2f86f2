#pragma once

#include <memory>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioRecord.h"
#include "platform/engine/Behaviour.h"

namespace platform::engine {

// Plays clips on its object. The headless host has no sound device: a source keeps the play
// position on the unscaled clock (so a frozen battle does not stop the music) and records every
// start in AudioRecord. A clip played without loop stops being isPlaying() once its length has
// passed at the source's pitch.
class AudioSource : public Behaviour {
public:
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Replacing the clip stops the one playing.
    void SetClip(std::shared_ptr<AudioClip> clip);

    float volume() const { return volume_; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    bool mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    // Playback speed; the position runs at |pitch| times real time.
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);
    // Heard from where its object stands (panned and fainter with distance from the listener)
    // instead of flat; off by default.
    bool spatial() const { return spatial_; }
    void SetSpatial(bool spatial) { spatial_ = spatial; }
    // Play the clip whenever the source becomes enabled (true by default, as in the engine).
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

    // Starts the clip from the beginning; without a clip nothing happens.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // The clip is running: started, not stopped or paused, and not past its end unless looping.
    bool isPlaying() const;
    // Position in the clip, in seconds; 0 once a non-looping clip has finished.
    float time() const;
    void SetTime(float seconds);

    // Plays `clip` once over whatever is playing, at volume() * volumeScale. Does not change
    // clip() or isPlaying().
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;

private:
    double Position() const;
    // Folds the elapsed time into the anchor, so a change of pitch or loop starts from here.
    void Rebase();
    void Record(const AudioClip& clip, SoundKind kind, float volume);

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    bool mute_ = false;
    bool loop_ = false;
    float pitch_ = 1.0f;
    bool playOnAwake_ = true;
    bool spatial_ = false;

    bool playing_ = false;
    bool paused_ = false;
    double anchorRealTime_ = 0.0;
    double anchorPosition_ = 0.0;
};

}  // namespace platform::engine
