/*
 * Keeps the sounds started so far in one process-wide list and mirrors each into the trace as a
 * line of text. Add stamps the frame number, traces the entry and then stores it. A process reset
 * empties the list through a handler registered when the list is first used.
 */
#include "platform/engine/AudioRecord.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/Process.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"

namespace platform::engine {

namespace {

std::vector<PlayedSound>& Sounds() {
    static std::vector<PlayedSound> sounds = [] {
        Process::OnReset([] { Sounds().clear(); });
        return std::vector<PlayedSound>{};
    }();
    return sounds;
}

}  // namespace

void AudioRecord::Add(PlayedSound sound) {
    sound.frame = Time::frameCount();
    Trace::Record("sound", TraceDetail(sound));
    // Moved last, because the trace line above still reads the strings.
    Sounds().push_back(std::move(sound));
}

const std::vector<PlayedSound>& AudioRecord::Entries() {
    return Sounds();
}

void AudioRecord::Clear() {
    Sounds().clear();
}

std::string_view AudioRecord::KindName(SoundKind kind) {
    switch (kind) {
        case SoundKind::OneShot:
            return "oneshot";
        case SoundKind::Play:
            return "play";
        case SoundKind::Loop:
            return "loop";
    }
    return "play";
}

std::string AudioRecord::TraceDetail(const PlayedSound& sound) {
    // Three decimals, trailing zeros trimmed: stable text for golden traces.
    char volume[32];
    std::snprintf(volume, sizeof volume, "%.3f", static_cast<double>(sound.volume));
    std::string v = volume;
    // 0.500 becomes 0.5, and 1.000 loses its zeros and then the point, leaving 1. The point ends
    // the loop, so the zero before it in 10.000 survives.
    if (v.find('.') != std::string::npos) {
        while (v.back() == '0') {
            v.pop_back();
        }
        if (v.back() == '.') {
            v.pop_back();
        }
    }
    std::string detail =
        std::string(KindName(sound.kind)) + " " + sound.clip + " @" + sound.source + " volume=" + v;
    if (sound.muted) {
        detail += " muted";
    }
    return detail;
}

}  // namespace platform::engine
