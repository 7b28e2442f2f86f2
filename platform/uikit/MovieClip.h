#pragma once

#include "platform/uikit/Element.h"
#include "platform/uikit/Ticker.h"

namespace platform::uikit {

// A frame animation. It plays while `playing` and on stage, one frame every `interval`
// seconds of frame time. The play settings choose a frame range, how often to run through it
// (0: endlessly) and the frame to rest on at the end, when onPlayEnd is raised.
class MovieClip : public Element, private Ticker::Client {
public:
    MovieClip();
    ~MovieClip() override;

    int frameCount() const { return frameCount_; }
    // At least 1.
    void SetFrameCount(int count);
    float interval() const { return interval_; }
    // Seconds per frame; non-positive values are refused (UIError).
    void SetInterval(float seconds);
    int frame() const { return frame_; }
    // Clamped to the frames.
    void SetFrame(int frame);
    bool playing() const { return playing_; }
    void SetPlaying(bool playing);
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

    // Runs frames start..end (end -1: the last) `times` times (0: endlessly), then rests on
    // `endAt` (-1: end) and raises onPlayEnd. Restarts from `start` and sets playing.
    void SetPlaySettings(int start = 0, int end = -1, int times = 0, int endAt = -1);
    // True once a finite play has run through and rests on its end frame.
    bool ended() const { return ended_; }

    EventListener& onPlayEnd() { return onPlayEnd_; }

    void Dispose() override;

protected:
    void HandleAddedToStage() override { UpdateTicking(); }
    void HandleRemovedFromStage() override { UpdateTicking(); }

private:
    void Advance(float seconds) override;
    void UpdateTicking();
    int LastFrame() const { return end_ < 0 || end_ >= frameCount_ ? frameCount_ - 1 : end_; }

    int frameCount_ = 1;
    float interval_ = 1.0f / 12.0f;
    int frame_ = 0;
    bool playing_ = true;
    float timeScale_ = 1.0f;
    int start_ = 0;
    int end_ = -1;
    int times_ = 0;
    int endAt_ = -1;
    int runsLeft_ = 0;
    bool ended_ = false;
    float elapsed_ = 0.0f;
    EventListener onPlayEnd_;
};

}  // namespace platform::uikit
