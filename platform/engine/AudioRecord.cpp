/*
 * Keeps the last 8192 started sounds in one process-wide ring and mirrors each into Trace as a
 * line of text. Add gives an entry lasting names, a frame and a sequence number, traces it, then
 * stores it in slot sequence % kCapacity. Readers rely on the same two counters: a sound is held
 * while oldest <= sequence < next. Emptying the ring therefore only moves oldest up to next and
 * leaves the slots as they are.
 */
#include "platform/engine/AudioRecord.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "platform/engine/Process.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"

namespace platform::engine {

namespace {

// With is_transparent here and in std::equal_to<>, find takes a string_view as it is, so looking
// up a known name builds no std::string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Ring {
    std::array<PlayedSound, AudioRecord::kCapacity> sounds{};
    std::uint64_t next = 0;    // sequence of the next sound
    std::uint64_t oldest = 0;  // first sequence still held
    // Node-based, so the strings never move and entries may point into them.
    std::unordered_set<std::string, NameHash, std::equal_to<>> names;
    std::string detail;  // the trace text, reused for every sound
};

Ring& Get() {
    // Leaked on purpose: sounds can be recorded from static destructors of other objects.
    static Ring* ring = [] {
        auto* r = new Ring();
        // The names and next survive a reset, so views handed out earlier stay valid and numbering
        // goes on.
        Process::OnReset([r] { r->oldest = r->next; });
        return r;
    }();
    return *ring;
}

// "<kind> <clip> @<source> volume=<v>[ muted]" into `out` (cleared first).
void WriteTraceDetail(std::string& out, const PlayedSound& sound) {
    // Three decimals, trailing zeros trimmed: stable text for golden traces.
    char volume[32];
    const int written =
        std::snprintf(volume, sizeof volume, "%.3f", static_cast<double>(sound.volume));
    std::string_view v(volume, written > 0 ? static_cast<std::size_t>(written) : 0);
    // 0.500 becomes 0.5; 1.000 loses its zeros, then the point, and becomes 1. A text without a
    // point, such as inf, is left whole.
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

const PlayedSound& AudioRecord::View::operator[](std::size_t index) const {
    // Counts from the view's first sequence, not from slot 0: with first_ 10000, index 5 is
    // sequence 10005 in slot 1813. The index must be below size(), and later sounds may overwrite
    // the slots a view covers.
    return Get().sounds[(first_ + index) % kCapacity];
}

std::string_view AudioRecord::Intern(std::string_view name) {
    Ring& r = Get();
    auto it = r.names.find(name);
    if (it == r.names.end()) {
        it = r.names.emplace(name).first;
    }
    return *it;
}

void AudioRecord::Add(PlayedSound sound) {
    Ring& r = Get();
    // The caller's views may point into strings that die before the entry does, so they are
    // swapped for the table's copies before anything is stored.
    sound.clip = Intern(sound.clip);
    sound.source = Intern(sound.source);
    sound.frame = Time::frameCount();
    sound.sequence = r.next;
    WriteTraceDetail(r.detail, sound);
    Trace::Record("sound", r.detail);
    r.sounds[r.next % kCapacity] = sound;
    ++r.next;
    // Sequence 8192 has just overwritten slot 0; next is now 8193, so oldest moves to 1.
    if (r.next - r.oldest > kCapacity) {
        r.oldest = r.next - kCapacity;
    }
}

AudioRecord::View AudioRecord::Entries() {
    const Ring& r = Get();
    return View(r.oldest, static_cast<std::size_t>(r.next - r.oldest));
}

void AudioRecord::Clear() {
    Ring& r = Get();
    r.oldest = r.next;
}

std::uint64_t AudioRecord::Next() {
    return Get().next;
}

std::uint64_t AudioRecord::Oldest() {
    return Get().oldest;
}

const PlayedSound* AudioRecord::Find(std::uint64_t sequence) {
    const Ring& r = Get();
    // Must come before the modulo, which would map a number out of range to the slot of some other
    // sound.
    if (sequence < r.oldest || sequence >= r.next) {
        return nullptr;
    }
    return &r.sounds[sequence % kCapacity];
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
