#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Vector3.h"

namespace platform::engine {

// How a sound was started: a one-shot effect, a clip played once, or a looping clip (music).
enum class SoundKind { OneShot, Play, Loop };

// One started sound. The names point into the record's name table, which keeps every clip and
// source name it has seen for the life of the process, so an entry never owns a string.
struct PlayedSound {
    std::string_view clip;
    std::string_view source;  // name of the object of the source that played it
    SoundKind kind = SoundKind::Play;
    float volume = 1.0f;  // the source volume, times the one-shot scale
    bool muted = false;
    int frame = 0;
    // Played in the world at `position` (pan and distance from the listener) or flat.
    bool positional = false;
    Vector3 position;
    // Number of the sound since launch; never reused, not even by Clear or a process reset.
    std::uint64_t sequence = 0;
};

// What played recently, for tests, the driver and the window's mixer. A ring of the last
// kCapacity sounds: a reader keeps the sequence number it wants next and asks for it, and learns
// from Oldest() how many it missed. Adding a sound allocates nothing once its names are known.
// Each entry is also recorded in Trace as "sound" with
// "<kind> <clip> @<source> volume=<v>[ muted]".
class AudioRecord {
public:
    static constexpr std::size_t kCapacity = 8192;

    // The sounds still held, oldest first.
    class View {
    public:
        class Iterator {
        public:
            using value_type = PlayedSound;
            using difference_type = std::ptrdiff_t;
            Iterator(const View* view, std::size_t index) : view_(view), index_(index) {}
            const PlayedSound& operator*() const { return (*view_)[index_]; }
            const PlayedSound* operator->() const { return &(*view_)[index_]; }
            Iterator& operator++() {
                ++index_;
                return *this;
            }
            bool operator==(const Iterator& other) const { return index_ == other.index_; }

        private:
            const View* view_;
            std::size_t index_;
        };

        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        const PlayedSound& operator[](std::size_t index) const;
        const PlayedSound& back() const { return (*this)[count_ - 1]; }
        Iterator begin() const { return {this, 0}; }
        Iterator end() const { return {this, count_}; }

    private:
        friend class AudioRecord;
        View(std::uint64_t first, std::size_t count) : first_(first), count_(count) {}
        std::uint64_t first_;
        std::size_t count_;
    };

    static void Add(PlayedSound sound);
    static View Entries();
    // Forgets what is held; sequence numbers go on.
    static void Clear();

    // The sequence number the next sound will get.
    static std::uint64_t Next();
    // The oldest sequence number still held (Next() when nothing is).
    static std::uint64_t Oldest();
    // The sound numbered `sequence`, or null once it has left the ring (or not yet played).
    static const PlayedSound* Find(std::uint64_t sequence);

    // The table's lasting copy of `name`.
    static std::string_view Intern(std::string_view name);

    static std::string_view KindName(SoundKind kind);
    static std::string TraceDetail(const PlayedSound& sound);
};

}  // namespace platform::engine
