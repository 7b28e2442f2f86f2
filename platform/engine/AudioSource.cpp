/*
 * Works out the play position from an anchor instead of counting frames: anchorPosition_ is the
 * position at unscaled time anchorRealTime_, and Position adds the time since then multiplied by
 * |pitch|. The end of a clip is therefore noticed only when isPlaying or time is asked. Play and
 * PlayOneShot both report through Record, but of the two only Play moves the anchor.
 */
#include "platform/engine/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/AudioRecord.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace platform::engine {

namespace {

double Now() {
    return Time::unscaledTimeAsDouble();
}

}  // namespace

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) {
        return;
    }
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    // NaN would pass through std::clamp unchanged, as comparisons with it are false, so it becomes
    // silence first.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetLoop(bool loop) {
    Rebase();
    loop_ = loop;
}

void AudioSource::SetPitch(float pitch) {
    // Time so far has to be folded in at the old pitch: 2 s at pitch 1, then 1 s at pitch 2, gives
    // 4; without this it would read 3 * 2 = 6.
    Rebase();
    pitch_ = std::isfinite(pitch) ? pitch : 1.0f;
}

double AudioSource::Position() const {
    if (!playing_ || paused_) {
        return anchorPosition_;
    }
    return anchorPosition_ + (Now() - anchorRealTime_) * std::fabs(static_cast<double>(pitch_));
}

void AudioSource::Rebase() {
    // Read before the clock anchor moves, or the elapsed time would be lost.
    anchorPosition_ = Position();
    anchorRealTime_ = Now();
}

void AudioSource::Record(const AudioClip& clip, SoundKind kind, float volume) {
    PlayedSound sound;
    sound.clip = clip.name();
    sound.source = name();
    sound.kind = kind;
    sound.volume = volume;
    sound.muted = mute_;
    sound.positional = spatial_;
    if (spatial_) {
        sound.position = transform().position();
    }
    AudioRecord::Add(sound);
}

void AudioSource::Play() {
    if (!clip_) {
        return;
    }
    playing_ = true;
    paused_ = false;
    anchorPosition_ = 0.0;
    anchorRealTime_ = Now();
    Record(*clip_, loop_ ? SoundKind::Loop : SoundKind::Play, volume_);
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    anchorPosition_ = 0.0;
}

void AudioSource::Pause() {
    if (playing_ && !paused_) {
        Rebase();
        paused_ = true;
    }
}

void AudioSource::UnPause() {
    if (playing_ && paused_) {
        paused_ = false;
        // Pause has already stored the position; keeping the old clock anchor would count the
        // pause as played.
        anchorRealTime_ = Now();
    }
}

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_ || !clip_) {
        return false;
    }
    // playing_ stays true after a clip runs out, so the position decides here.
    return loop_ || Position() < clip_->length();
}

float AudioSource::time() const {
    if (!clip_) {
        return 0.0f;
    }
    const double position = Position();
    const double length = clip_->length();
    if (loop_) {
        // The position is not wrapped while looping: 7 s into a 3 s clip reads as 1. A zero length
        // is caught because fmod by 0 gives NaN.
        return length > 0.0 ? static_cast<float>(std::fmod(position, length)) : 0.0f;
    }
    return position < length ? static_cast<float>(position) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    const double length = clip_ ? clip_->length() : 0.0;
    anchorPosition_ = std::isfinite(seconds) ? std::clamp<double>(seconds, 0.0, length) : 0.0;
    anchorRealTime_ = Now();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        return;
    }
    // The scale has no upper limit: volume 0.5 with scale 3 is recorded as 1.5.
    const float scale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
    Record(*clip, SoundKind::OneShot, volume_ * scale);
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_ && !isPlaying()) {
        Play();
    }
}

void AudioSource::OnDisable() {
    // Puts the position back to 0, so a source enabled again starts its clip over instead of
    // resuming.
    Stop();
}

}  // namespace platform::engine
