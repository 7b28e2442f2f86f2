#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::engine {

// How a sound was started: a one-shot effect, a clip played once, or a looping clip (music).
enum class SoundKind { OneShot, Play, Loop };

struct PlayedSound {
    std::string clip;
    std::string source;  // name of the object of the source that played it
    SoundKind kind = SoundKind::Play;
    float volume = 1.0f;  // the source volume, times the one-shot scale
    bool muted = false;
    int frame = 0;
};

// What played since launch (or the last reset), for tests and the driver. Each entry is also
// recorded in Trace as "sound" with the detail "<kind> <clip> @<source> volume=<v>[ muted]".
class AudioRecord {
public:
    static void Add(PlayedSound sound);
    static const std::vector<PlayedSound>& Entries();
    static void Clear();

    static std::string_view KindName(SoundKind kind);
    static std::string TraceDetail(const PlayedSound& sound);
};

}  // namespace platform::engine
