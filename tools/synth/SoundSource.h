#pragma once

// A sound description: a short text file the synthesiser turns into samples.
//
//   length 0.3                  seconds; the output has exactly this many seconds of samples
//   rate 22050                  samples per second (8000 to 48000; default 22050)
//   gain 0.9                    master gain (default 1)
//   loop                        sound past the end wraps to the start, so the file loops cleanly
//   echo 0.25 0.3               a feedback delay: seconds, feedback (below 1)
//   seed 7                      noise seed (default 1)
//
//   voice <wave> key=value ...  one sound event; wave: sine square saw triangle noise
//       at=0 dur=0.1            start and held time in seconds (dur defaults to attack + decay)
//       freq=880 or freq=880>220  pitch in Hz, gliding exponentially over the voice
//       attack= decay= sustain= release=   envelope: seconds, level 0..1, seconds
//       gain=0.5 lowpass=4000>600 highpass=200 q=0.7 drive=2
//       repeat=3 every=0.08 spread=2   repeats, their spacing, random pitch in semitones
//
//   tempo 120                   beats per minute; a pattern step is a sixteenth note
//   instrument <name> <wave> key=value ...   as a voice, without at and dur; a drum keeps its
//                                            own freq when played with "x"
//   pattern <name> <instrument> <steps...>   steps: a note (C4, F#2, Bb3), notes joined by "+"
//                                            (a chord), "x" (the instrument's own pitch),
//                                            "." (rest) or "-" (hold the last note); "|" is
//                                            only for reading
//   track <pattern> <pattern> ...            patterns one after another, repeated until the end
//
// A word starting with '#' begins a comment. Everything is checked; an error names the file
// and line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools::synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// A value that may glide from `from` to `to` over a voice.
struct Glide {
    double from = 0.0;
    double to = 0.0;
};

struct VoiceShape {
    Wave wave = Wave::Sine;
    Glide freq{440.0, 440.0};
    double attack = 0.002;
    double decay = 0.1;
    double sustain = 0.0;
    double release = 0.02;
    double gain = 0.5;
    std::optional<Glide> lowpass;
    std::optional<Glide> highpass;
    double q = 0.707;
    double drive = 0.0;
};

struct Voice {
    VoiceShape shape;
    double at = 0.0;
    // Held time; negative until set (then attack + decay).
    double duration = -1.0;
    int repeat = 1;
    double every = 0.1;
    double spread = 0.0;
    int line = 0;
};

struct Instrument {
    std::string name;
    VoiceShape shape;
    int line = 0;
};

struct Pattern {
    struct Step {
        // Frequencies in Hz; empty is a rest. A drum hit holds the instrument's own glide.
        std::vector<double> notes;
        bool drum = false;
        bool hold = false;
    };
    std::string name;
    std::size_t instrument = 0;
    std::vector<Step> steps;
    int line = 0;
};

struct Track {
    std::vector<std::size_t> patterns;
    int line = 0;
};

class SoundSource {
public:
    static SoundSource Parse(const std::string& file, const std::string& text);
    static SoundSource Read(const std::string& file);

    std::string file;
    double length = 0.0;
    int lengthLine = 0;
    int rate = 22050;
    double gain = 1.0;
    bool loop = false;
    double echoDelay = 0.0;
    double echoFeedback = 0.0;
    std::uint32_t seed = 1;
    double tempo = 120.0;
    std::vector<Voice> voices;
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<Track> tracks;

    // Samples in the output.
    std::size_t SampleCount() const;
};

}  // namespace tools::synth
