#pragma once

// Renders a sound description into mono samples in -1..1: each voice and each pattern note is an
// oscillator or noise through an envelope, an optional drive and resonant filters; then the
// echo, the master gain and a peak limit. The same description gives the same samples.

#include <vector>

#include "tools/synth/SoundSource.h"

namespace tools::synth {

class Synthesizer {
public:
    static std::vector<float> Render(const SoundSource& source);
};

}  // namespace tools::synth
