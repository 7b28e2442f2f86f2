/*
 * Steps a frame index through a range as frame time passes. Changes to the playing flag, the play
 * settings or stage presence go through UpdateTicking, which adds the clip to the Ticker or takes
 * it off. The ticker drives Advance, which turns elapsed seconds into frame steps and ends a
 * finite play.
 */
#include "platform/uikit/MovieClip.h"

#include <algorithm>

#include "platform/uikit/UIError.h"

namespace platform::uikit {

MovieClip::MovieClip() : Element(ElementKind::MovieClip) {}

MovieClip::~MovieClip() {
    Ticker::Remove(this);
}

void MovieClip::SetFrameCount(int count) {
    frameCount_ = std::max(count, 1);
    frame_ = std::min(frame_, frameCount_ - 1);
}

void MovieClip::SetInterval(float seconds) {
    if (!(seconds > 0.0f)) {
        throw UIError("Movie clip \"" + name() + "\": the frame interval must be positive");
    }
    interval_ = seconds;
}

void MovieClip::SetFrame(int frame) {
    frame_ = std::clamp(frame, 0, frameCount_ - 1);
    elapsed_ = 0.0f;
}

void MovieClip::SetPlaying(bool playing) {
    playing_ = playing;
    UpdateTicking();
}

void MovieClip::SetPlaySettings(int start, int end, int times, int endAt) {
    start_ = std::clamp(start, 0, frameCount_ - 1);
    end_ = end;
    times_ = std::max(times, 0);
    endAt_ = endAt;
    runsLeft_ = times_;
    ended_ = false;
    frame_ = start_;
    elapsed_ = 0.0f;
    playing_ = true;
    UpdateTicking();
}

void MovieClip::UpdateTicking() {
    if (playing_ && !ended_ && onStage() && !isDisposed()) {
        Ticker::Add(this);
    } else {
        Ticker::Remove(this);
    }
}

void MovieClip::Advance(float seconds) {
    if (!playing_ || ended_ || !onStage()) {
        UpdateTicking();
        return;
    }
    elapsed_ += seconds * timeScale_;
    const int last = LastFrame();
    // One long tick can step several frames: at an interval of 0.1, a tick of 0.25 moves two
    // frames and keeps 0.05 for the next. The tolerance accepts sums that rounding left just short
    // of a full interval.
    while (elapsed_ >= interval_ - 1e-6f) {
        elapsed_ = std::max(elapsed_ - interval_, 0.0f);
        if (frame_ < last) {
            ++frame_;
            continue;
        }
        // Through the range once more.
        if (times_ > 0 && --runsLeft_ <= 0) {
            // The end state is complete and ticking has stopped before the listeners run, so one
            // of them may call SetPlaySettings to start again without this method undoing it.
            ended_ = true;
            frame_ = std::clamp(endAt_ < 0 ? last : endAt_, 0, frameCount_ - 1);
            elapsed_ = 0.0f;
            Ticker::Remove(this);
            EventContext context;
            context.sender = this;
            context.initiator = this;
            onPlayEnd_.Call(context);
            return;
        }
        frame_ = start_;
    }
}

void MovieClip::Dispose() {
    if (isDisposed()) {
        return;
    }
    Ticker::Remove(this);
    onPlayEnd_.Clear();
    Element::Dispose();
}

}  // namespace platform::uikit
