#include "platform/engine/AudioRecord.h"

#include <cmath>
#include <cstdio>
#include <string_view>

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

// "<kind> <clip> @<source> volume=<v>[ muted]" into `out` (cleared first).
void WriteTraceDetail(std::string& out, const PlayedSound& sound) {
    // Three decimals, trailing zeros trimmed: stable text for golden traces.
    char volume[32];
    const int written =
        std::snprintf(volume, sizeof volume, "%.3f", static_cast<double>(sound.volume));
    std::string_view v(volume, written > 0 ? static_cast<std::size_t>(written) : 0);
    if (v.find('.') != std::string_view::npos) {
        while (!v.empty() && v.back() == '0') {
            v.remove_suffix(1);
        }
        if (!v.empty() && v.back() == '.') {
            v.remove_suffix(1);
        }
    }
    out.clear();
    out.append(AudioRecord::KindName(sound.kind))
        .append(" ")
        .append(sound.clip)
        .append(" @")
        .append(sound.source)
        .append(" volume=")
        .append(v);
    if (sound.muted) {
        out.append(" muted");
    }
}

}  // namespace

void AudioRecord::Add(PlayedSound sound) {
    sound.frame = Time::frameCount();
    // One text reused for every sound: a shot's sound builds no string of its own for the trace.
    static std::string detail;
    WriteTraceDetail(detail, sound);
    Trace::Record("sound", detail);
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
    std::string detail;
    WriteTraceDetail(detail, sound);
    return detail;
}

}  // namespace platform::engine
