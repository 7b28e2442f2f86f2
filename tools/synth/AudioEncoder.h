#pragma once

// Sound files from mono samples in -1..1: 16-bit PCM WAV, or Ogg Vorbis whose stream ends at
// exactly the last sample. Both give the same bytes for the same samples.

#include <cstdint>
#include <string>
#include <vector>

namespace tools::synth {

class AudioEncoder {
public:
    static std::string Wav(const std::vector<float>& samples, int rate);
    // `serial` names the Ogg stream; take it from the sound's name so it never varies.
    static std::string Ogg(const std::vector<float>& samples, int rate, std::uint32_t serial,
                           float quality);
};

}  // namespace tools::synth
