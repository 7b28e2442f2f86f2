/*
 * Parses a sound description into a SoundSource, stopping at the first error with an ArtError that
 * names the file and line. Each line loses its comment, is split into words, and is dispatched on
 * its first word. Patterns store the index of their instrument and tracks the indices of their
 * patterns, looked up as the line is read, so a definition has to come before its use. Checks that
 * depend on the whole text, such as a voice starting before the end, run after the last line. The
 * ranges enforced here are also what the renderer relies on to avoid dividing by zero or looping
 * without progress.
 */
#include "tools/synth/SoundSource.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/art/ArtError.h"

namespace tools::synth {

namespace {

using tools::art::ArtError;

// Ties value parsing to one line of the description. Its methods return a checked value or throw,
// so callers need no error path of their own.
class LineReader {
public:
    LineReader(const std::string& file, int line) : file_(file), line_(line) {}

    [[noreturn]] void Fail(const std::string& reason) const {
        throw ArtError(file_, line_, reason);
    }

    // Accepts `text` only if strtod consumes all of it, so "3s" and "0.5x" fail while "1e3"
    // passes. Both bounds are inclusive.
    double Number(const std::string& what, const std::string& text, double low, double high) const {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // strtod also reads "inf" and "nan". They must be stopped here, because a NaN would slip
        // through both range comparisons below.
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) {
            Fail(what + " \"" + text + "\" is not a number");
        }
        if (value < low || value > high) {
            std::ostringstream reason;
            reason << what << " " << text << " is outside " << low << " to " << high;
            Fail(reason.str());
        }
        return value;
    }

    // Reads "880>220" as {880, 220} and "880" as {880, 880}; equal ends mean a constant value. A
    // missing end, as in "880>", or a second arrow fails in Number.
    Glide GlideOf(const std::string& what, const std::string& text, double low, double high) const {
        const auto arrow = text.find('>');
        if (arrow == text.npos) {
            const double value = Number(what, text, low, high);
            return {value, value};
        }
        return {Number(what, text.substr(0, arrow), low, high),
                Number(what, text.substr(arrow + 1), low, high)};
    }

private:
    // A reference, so the reader must not outlive the file name it was given. Parse makes a new
    // one for each line that has words.
    const std::string& file_;
    int line_;
};

Wave WaveOf(const LineReader& reader, const std::string& name) {
    static const std::map<std::string, Wave> kWaves = {{"sine", Wave::Sine},
                                                       {"square", Wave::Square},
                                                       {"saw", Wave::Saw},
                                                       {"triangle", Wave::Triangle},
                                                       {"noise", Wave::Noise}};
    const auto found = kWaves.find(name);
    if (found == kWaves.end()) {
        reader.Fail("unknown wave \"" + name + "\" (sine, square, saw, triangle or noise)");
    }
    // Fail does not return, so `found` points at an entry here.
    return found->second;
}

// Applies key=value settings to a shape (and, for voices, timing).
void ApplySettings(const LineReader& reader, const std::vector<std::string>& words,
                   std::size_t first, VoiceShape& shape, Voice* voice) {
    // Starts at `first` to skip the command, name and wave. A repeated key overwrites the earlier
    // value, so "gain=1 gain=2" leaves 2.
    for (std::size_t i = first; i < words.size(); ++i) {
        const std::string& word = words[i];
        const auto equals = word.find('=');
        // Position 0 means an empty key, as in "=5". An empty value passes here and is refused by
        // Number.
        if (equals == word.npos || equals == 0) {
            reader.Fail("\"" + word + "\" is not key=value");
        }
        const std::string key = word.substr(0, equals);
        const std::string value = word.substr(equals + 1);
        if (key == "freq") {
            // The lower bounds of the glides are above zero because Sweep divides by the start
            // value and raises the ratio to a power.
            shape.freq = reader.GlideOf("freq", value, 10.0, 20000.0);
        } else if (key == "attack") {
            shape.attack = reader.Number(key, value, 0.0, 60.0);
        } else if (key == "decay") {
            shape.decay = reader.Number(key, value, 0.0, 60.0);
        } else if (key == "sustain") {
            shape.sustain = reader.Number(key, value, 0.0, 1.0);
        } else if (key == "release") {
            shape.release = reader.Number(key, value, 0.0, 60.0);
        } else if (key == "gain") {
            shape.gain = reader.Number(key, value, 0.0, 4.0);
        } else if (key == "lowpass") {
            shape.lowpass = reader.GlideOf(key, value, 20.0, 20000.0);
        } else if (key == "highpass") {
            shape.highpass = reader.GlideOf(key, value, 20.0, 20000.0);
        } else if (key == "q") {
            // The filter uses 1/q, so q has to stay away from zero.
            shape.q = reader.Number(key, value, 0.3, 20.0);
        } else if (key == "drive") {
            shape.drive = reader.Number(key, value, 0.0, 50.0);
        } else if (voice != nullptr && key == "at") {
            // The timing keys test `voice` first, since it is null for an instrument; such a key
            // then falls through to the unknown-setting error.
            voice->at = reader.Number(key, value, 0.0, 3600.0);
        } else if (voice != nullptr && key == "dur") {
            voice->duration = reader.Number(key, value, 0.0, 3600.0);
        } else if (voice != nullptr && key == "repeat") {
            voice->repeat = static_cast<int>(reader.Number(key, value, 1.0, 10000.0));
            // The cast drops a fraction, so the result is compared with the text: "2.5" becomes 2
            // and fails. This also refuses other spellings of whole numbers, such as "3.0" or
            // "1e2".
            if (std::to_string(voice->repeat) != value) {
                reader.Fail("repeat \"" + value + "\" is not a whole number");
            }
        } else if (voice != nullptr && key == "every") {
            voice->every = reader.Number(key, value, 0.0, 3600.0);
        } else if (voice != nullptr && key == "spread") {
            voice->spread = reader.Number(key, value, 0.0, 24.0);
        } else {
            reader.Fail("unknown setting \"" + key + "\"" +
                        (voice == nullptr ? " for an instrument" : " for a voice"));
        }
    }
}

// "C4" -> 261.63 Hz; "A#3", "Bb2". Octaves 0 to 8.
bool NoteFrequency(const std::string& text, double& hz) {
    // Indexed by letter. A and B lie above C because octave numbers change at C.
    static const int kOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') {
        return false;
    }
    // An accidental may take this outside 0 to 11, and the sum below carries it into the next
    // octave: "Cb4" is 60 - 1 = 59, the same as "B3".
    int semitone = kOffsets[text[0] - 'A'];
    std::size_t at = 1;
    if (text[at] == '#') {
        ++semitone;
        ++at;
    } else if (text[at] == 'b') {
        --semitone;
        ++at;
    }
    // Exactly one digit must be left. The length test comes first, so "C#", which has no octave,
    // fails before the digit is read.
    if (at + 1 != text.size() || text[at] < '0' || text[at] > '8') {
        return false;
    }
    const int octave = text[at] - '0';
    // MIDI numbering, where C4 is 60 and A4 is 69 at 440 Hz. "A#3" gives 12 * 4 + 10 = 58, eleven
    // semitones below A4, or about 233.08 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

}  // namespace

std::size_t SoundSource::SampleCount() const {
    // Rounds instead of truncating, so a product that falls just short of a whole number does not
    // lose a sample. 0.3 s at 22050 gives 6615; the smallest length and rate that Parse accepts
    // give 80.
    return static_cast<std::size_t>(std::llround(length * rate));
}

SoundSource SoundSource::Parse(const std::string& file, const std::string& text) {
    SoundSource source;
    source.file = file;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so error messages match the line numbers in the
    // file.
    for (int number = 1; std::getline(lines, line); ++number) {
        // A comment starts with a word beginning '#', so sharps (F#4) stay notes.
        for (std::size_t at = 0; at < line.size(); ++at) {
            if (line[at] == '#' && (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t')) {
                line.resize(at);
                break;
            }
        }
        std::istringstream in(line);
        std::vector<std::string> words;
        // Splitting on whitespace also drops the carriage return of a Windows line ending, which
        // Read leaves in place.
        for (std::string word; in >> word;) {
            words.push_back(word);
        }
        if (words.empty()) {
            continue;
        }
        const LineReader reader(file, number);
        const std::string& command = words[0];
        // Requires the exact word count, including the command, so extra words at the end are an
        // error as well.
        auto expect = [&](std::size_t count, const char* form) {
            if (words.size() != count) {
                reader.Fail(std::string("expected \"") + form + "\"");
            }
        };
        if (command == "length") {
            expect(2, "length <seconds>");
            source.length = reader.Number("length", words[1], 0.01, 600.0);
            // Line numbers start at 1, so a value of 0 after the loop means no length was given.
            source.lengthLine = number;
        } else if (command == "rate") {
            expect(2, "rate <samples per second>");
            // The cast drops any fraction: 22050.5 becomes 22050.
            source.rate = static_cast<int>(reader.Number("rate", words[1], 8000, 48000));
        } else if (command == "gain") {
            expect(2, "gain <factor>");
            source.gain = reader.Number("gain", words[1], 0.0, 4.0);
        } else if (command == "loop") {
            expect(1, "loop");
            source.loop = true;
        } else if (command == "echo") {
            expect(3, "echo <seconds> <feedback>");
            source.echoDelay = reader.Number("echo delay", words[1], 0.001, 4.0);
            // Staying below 1 makes each echo quieter than the one before, so the feedback dies
            // away.
            source.echoFeedback = reader.Number("echo feedback", words[2], 0.0, 0.95);
        } else if (command == "seed") {
            expect(2, "seed <number>");
            source.seed = static_cast<std::uint32_t>(reader.Number("seed", words[1], 1, 1e9));
        } else if (command == "tempo") {
            expect(2, "tempo <beats per minute>");
            source.tempo = reader.Number("tempo", words[1], 20, 400);
        } else if (command == "voice") {
            if (words.size() < 2) {
                reader.Fail("expected \"voice <wave> key=value ...\"");
            }
            Voice voice;
            voice.line = number;
            voice.shape.wave = WaveOf(reader, words[1]);
            ApplySettings(reader, words, 2, voice.shape, &voice);
            // The default needs the final attack and decay, so it is worked out after all
            // settings: attack=0.01 decay=0.2 gives 0.21. An explicit dur=0 is kept, since only a
            // negative value means unset.
            if (voice.duration < 0.0) {
                voice.duration = voice.shape.attack + voice.shape.decay;
            }
            source.voices.push_back(voice);
        } else if (command == "instrument") {
            if (words.size() < 3) {
                reader.Fail("expected \"instrument <name> <wave> key=value ...\"");
            }
            // Names must be unique because patterns look instruments up by name.
            for (const Instrument& other : source.instruments) {
                if (other.name == words[1]) {
                    reader.Fail("instrument \"" + words[1] + "\" is already defined on line " +
                                std::to_string(other.line));
                }
            }
            Instrument instrument;
            instrument.name = words[1];
            instrument.line = number;
            instrument.shape.wave = WaveOf(reader, words[2]);
            // The null voice makes timing keys such as "at" and "dur" errors here.
            ApplySettings(reader, words, 3, instrument.shape, nullptr);
            source.instruments.push_back(instrument);
        } else if (command == "pattern") {
            if (words.size() < 4) {
                reader.Fail("expected \"pattern <name> <instrument> <steps...>\"");
            }
            Pattern pattern;
            pattern.name = words[1];
            pattern.line = number;
            for (const Pattern& other : source.patterns) {
                if (other.name == pattern.name) {
                    reader.Fail("pattern \"" + pattern.name + "\" is already defined on line " +
                                std::to_string(other.line));
                }
            }
            bool found = false;
            for (std::size_t i = 0; i < source.instruments.size(); ++i) {
                if (source.instruments[i].name == words[2]) {
                    // An index stays valid when the vector grows or the whole SoundSource is
                    // copied, where a pointer would not.
                    pattern.instrument = i;
                    found = true;
                }
            }
            if (!found) {
                reader.Fail("no instrument \"" + words[2] + "\" is defined above");
            }
            for (std::size_t i = 3; i < words.size(); ++i) {
                const std::string& token = words[i];
                Pattern::Step step;
                // A bar line adds no step, so "C4 | -" still holds the note across it.
                if (token == "|") {
                    continue;
                }
                // A rest is the default Step: no notes, no drum, no hold.
                if (token == ".") {
                } else if (token == "-") {
                    // Refused only as the first step. After a rest it is accepted and prolongs the
                    // silence.
                    if (pattern.steps.empty()) {
                        reader.Fail("\"-\" holds the last note, but the pattern has none yet");
                    }
                    step.hold = true;
                } else if (token == "x") {
                    step.drum = true;
                } else {
                    std::istringstream chord(token);
                    // "C4+E4+G4" gives three frequencies in one step. An empty name, as in
                    // "C4++E4", fails in NoteFrequency.
                    for (std::string note; std::getline(chord, note, '+');) {
                        double hz = 0.0;
                        if (!NoteFrequency(note, hz)) {
                            reader.Fail("\"" + note +
                                        "\" is not a note (like C4, F#2 or Bb3), x, . or -");
                        }
                        step.notes.push_back(hz);
                    }
                }
                pattern.steps.push_back(step);
            }
            // Possible when the line has only bar lines. The renderer moves forward by the number
            // of steps, so a track of empty patterns would keep it looping forever.
            if (pattern.steps.empty()) {
                reader.Fail("pattern \"" + pattern.name + "\" has no steps");
            }
            source.patterns.push_back(std::move(pattern));
        } else if (command == "track") {
            // At least one pattern is needed for the same reason: a track without any would not
            // advance in time.
            if (words.size() < 2) {
                reader.Fail("expected \"track <pattern> <pattern> ...\"");
            }
            Track track;
            track.line = number;
            for (std::size_t i = 1; i < words.size(); ++i) {
                bool found = false;
                // A pattern may be listed several times; each mention adds its index again.
                for (std::size_t p = 0; p < source.patterns.size(); ++p) {
                    if (source.patterns[p].name == words[i]) {
                        track.patterns.push_back(p);
                        found = true;
                    }
                }
                if (!found) {
                    reader.Fail("no pattern \"" + words[i] + "\" is defined above");
                }
            }
            source.tracks.push_back(std::move(track));
        } else {
            reader.Fail("unknown command \"" + command + "\"");
        }
    }
    // Checked after the loop because the settings may come in any order.
    if (source.lengthLine == 0) {
        throw ArtError(file, 1, "the description needs a \"length <seconds>\" line");
    }
    if (source.voices.empty() && source.tracks.empty()) {
        throw ArtError(file, 1, "the description has no voice and no track: it would be silent");
    }
    // Waits until the length is final, since a voice line may come before the length line.
    for (const Voice& voice : source.voices) {
        if (voice.at >= source.length) {
            throw ArtError(file, voice.line, "the voice starts after the sound's end");
        }
    }
    return source;
}

SoundSource SoundSource::Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ArtError(file, 0, "cannot be read");
    }
    std::ostringstream text;
    // An empty file yields an empty string, which Parse then reports as lacking a length.
    text << in.rdbuf();
    return Parse(file, text.str());
}

}  // namespace tools::synth
