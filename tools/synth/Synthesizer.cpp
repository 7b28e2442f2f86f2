/*
 * Renders a parsed description into mono float samples whose peak is at most 0.98. Voices and then
 * tracks are added note by note into one buffer of doubles; echo, master gain, peak scaling and
 * the closing fade follow in that order. Seeds come from one running sequence started by the
 * source's seed, so the same description repeats its noise and random pitch, while an added note
 * changes the seeds of those after it.
 */
#include "tools/synth/Synthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tools::synth {

namespace {

constexpr double kPi = 3.14159265358979323846;

class Noise {
public:
    // A zero state would stay zero through the shifts and XORs in Next, so a zero seed is
    // replaced.
    explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 0x9e3779b9u : seed) {}
    // -1..1
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state to -1..1: 0x80000000 gives 0.
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps.
class Filter {
public:
    // Call once per sample, in order: ic1_ and ic2_ carry the history, so each filter of each note
    // needs its own object.
    double Run(double input, double cutoff, double q, int rate, bool highpass) {
        // The cap keeps the tangent finite, as it grows without bound towards half the sample
        // rate. At 8000 samples per second the cutoff stops at 3600 Hz.
        const double g = std::tan(kPi * std::min(cutoff, rate * 0.45) / rate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double v3 = input - ic2_;
        const double v1 = a1 * ic1_ + g * a1 * v3;
        const double v2 = ic2_ + g * v1;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        // v2 is the low-pass output and v1 the band-pass; taking both from the input leaves the
        // high-pass.
        return highpass ? input - k * v1 - v2 : v2;
    }

private:
    double ic1_ = 0.0;
    double ic2_ = 0.0;
};

double Sweep(const Glide& glide, double t) {
    if (glide.from == glide.to) {
        return glide.from;
    }
    // Equal times give equal ratios: 880 to 220 is at 440 halfway. Both ends must be above zero.
    return glide.from * std::pow(glide.to / glide.from, std::clamp(t, 0.0, 1.0));
}

double Envelope(const VoiceShape& shape, double t, double held) {
    auto level = [&](double at) {
        if (at < shape.attack) {
            return shape.attack > 0.0 ? at / shape.attack : 1.0;
        }
        const double d = at - shape.attack;
        if (d < shape.decay) {
            // With attack 0.1, decay 0.2 and sustain 0.5, the level at 0.2 s is 1 - 0.5 * 0.5 =
            // 0.75.
            return 1.0 + (shape.sustain - 1.0) * (d / shape.decay);
        }
        return shape.sustain;
    };
    if (t < held) {
        return level(t);
    }
    const double after = t - held;
    if (shape.release <= 0.0 || after >= shape.release) {
        return 0.0;
    }
    // Fades from the level reached at release, not from the sustain level, so a note let go during
    // its attack or decay does not jump.
    return level(held) * (1.0 - after / shape.release);
}

// Adds one note of `shape` at `start` seconds, held `held` seconds, at `pitch` (a factor on the
// shape's own glide, or fixed frequencies when `fixed` is set).
void AddNote(std::vector<double>& out, const SoundSource& source, const VoiceShape& shape,
             double start, double held, const Glide& freq, std::uint32_t seed) {
    const int rate = source.rate;
    const double total = held + shape.release;
    const auto first = static_cast<long long>(std::llround(start * rate));
    const auto count = static_cast<long long>(std::ceil(total * rate));
    const auto size = static_cast<long long>(out.size());
    Noise noise(seed);
    Filter low;
    Filter high;
    double phase = 0.0;
    for (long long i = 0; i < count; ++i) {
        long long at = first + i;
        if (at >= size) {
            if (!source.loop) {
                break;
            }
            // In a loop the tail wraps and is added to the start.
            at %= size;
        }
        const double t = static_cast<double>(i) / rate;
        // Covers the held time and the release, so glides arrive as the note dies out.
        const double progress = total > 0.0 ? t / total : 1.0;
        const double f = Sweep(freq, progress);
        // Summing the phase step by step keeps the wave continuous while the frequency changes.
        phase += f / rate;
        phase -= std::floor(phase);
        double value = 0.0;
        switch (shape.wave) {
            case Wave::Sine:
                value = std::sin(2.0 * kPi * phase);
                break;
            case Wave::Square:
                value = phase < 0.5 ? 0.8 : -0.8;
                break;
            case Wave::Saw:
                value = 2.0 * phase - 1.0;
                break;
            case Wave::Triangle:
                value = 1.0 - 4.0 * std::abs(phase - 0.5);
                break;
            case Wave::Noise:
                value = noise.Next();
                break;
        }
        if (shape.drive > 0.0) {
            // Dividing by the curve's value at full input keeps an input of 1 at 1.
            value = std::tanh(value * (1.0 + shape.drive)) / std::tanh(1.0 + shape.drive);
        }
        if (shape.lowpass) {
            value = low.Run(value, Sweep(*shape.lowpass, progress), shape.q, rate, false);
        }
        if (shape.highpass) {
            value = high.Run(value, Sweep(*shape.highpass, progress), shape.q, rate, true);
        }
        out[static_cast<std::size_t>(at)] += value * shape.gain * Envelope(shape, t, held);
    }
}

}  // namespace

std::vector<float> Synthesizer::Render(const SoundSource& source) {
    const std::size_t count = source.SampleCount();
    std::vector<double> mix(count, 0.0);
    std::uint32_t serial = source.seed;
    auto nextSeed = [&serial] {
        serial = serial * 1664525u + 1013904223u;
        return serial;
    };

    for (const Voice& voice : source.voices) {
        // Draws a seed even when spread is 0, so turning spread on leaves the noise of later notes
        // alone.
        Noise pitch(nextSeed());
        for (int r = 0; r < voice.repeat; ++r) {
            const double start = voice.at + r * voice.every;
            if (start >= source.length) {
                break;
            }
            Glide freq = voice.shape.freq;
            if (voice.spread > 0.0) {
                // A spread of 12 gives factors from 0.5 to 2. Both ends are scaled alike, which
                // preserves the glide's ratio.
                const double factor = std::pow(2.0, pitch.Next() * voice.spread / 12.0);
                freq.from *= factor;
                freq.to *= factor;
            }
            AddNote(mix, source, voice.shape, start, voice.duration, freq, nextSeed());
        }
    }

    // A quarter of a beat: 0.125 s at tempo 120.
    const double step = 60.0 / source.tempo / 4.0;
    for (const Track& track : source.tracks) {
        double at = 0.0;
        while (at < source.length) {
            for (std::size_t p : track.patterns) {
                const Pattern& pattern = source.patterns[p];
                const VoiceShape& shape = source.instruments[pattern.instrument].shape;
                for (std::size_t s = 0; s < pattern.steps.size(); ++s) {
                    const Pattern::Step& note = pattern.steps[s];
                    if (note.hold || (note.notes.empty() && !note.drum)) {
                        continue;
                    }
                    std::size_t length = 1;
                    // Looks ahead for holds within this pattern only; a hold cannot reach into the
                    // next one.
                    while (s + length < pattern.steps.size() && pattern.steps[s + length].hold) {
                        ++length;
                    }
                    const double start = at + s * step;
                    if (start >= source.length) {
                        break;
                    }
                    // Releasing at nine tenths separates repeated notes: "C4 - -" at tempo 120 is
                    // held 0.3375 s.
                    const double held = length * step * 0.9;
                    if (note.drum) {
                        AddNote(mix, source, shape, start, held, shape.freq, nextSeed());
                    }
                    for (double hz : note.notes) {
                        AddNote(mix, source, shape, start, held, {hz, hz}, nextSeed());
                    }
                }
                at += pattern.steps.size() * step;
                if (at >= source.length) {
                    break;
                }
            }
        }
    }

    if (source.echoDelay > 0.0 && count > 0) {
        const auto delay = static_cast<std::size_t>(std::llround(source.echoDelay * source.rate));
        // Twice round a loop, so the echo of its end sounds at its start.
        const std::size_t passes = source.loop ? 2 : 1;
        // `mix` stays dry, so a second pass recomputes each sample instead of adding the echo
        // twice.
        std::vector<double> wet(mix);
        for (std::size_t n = delay; n < count * passes; ++n) {
            const std::size_t i = n % count;
            const std::size_t j = (n - delay) % count;
            if (!source.loop && n >= count) {
                break;
            }
            // Reads the wet signal, so echoes repeat: feedback 0.3 gives 0.3, then 0.09.
            wet[i] = mix[i] + source.echoFeedback * wet[j];
        }
        mix.swap(wet);
    }

    double peak = 0.0;
    for (double& v : mix) {
        v *= source.gain;
        peak = std::max(peak, std::abs(v));
    }
    // Only ever turns the sound down: a peak of 1.96 is halved, while quieter mixes keep their
    // level.
    const double scale = peak > 0.98 ? 0.98 / peak : 1.0;
    // A short fade at the end of a one-shot, so a sound cut at its length does not click.
    const std::size_t fade =
        source.loop ? 0 : std::min<std::size_t>(count, static_cast<std::size_t>(source.rate / 200));
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        double v = mix[i] * scale;
        // At 22050 the fade takes 110 samples, from 110/111 down to 1/111. Loops skip it so their
        // end still meets their start.
        if (i + fade >= count && fade > 0) {
            v *= static_cast<double>(count - i) / static_cast<double>(fade + 1);
        }
        out[i] = static_cast<float>(v);
    }
    return out;
}

}  // namespace tools::synth
