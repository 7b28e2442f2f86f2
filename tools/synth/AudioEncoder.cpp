/*
 * Turns mono float samples into a complete sound file held in a string. The WAV path encodes the
 * samples first, because the header in front of them states their size. The Ogg path drives
 * libvorbis and libogg as a pipeline: samples go into the analysis buffer, come out as blocks,
 * become packets, and are gathered into pages appended to the result. Each library object is set
 * up from the one before it, so they are cleared in reverse order.
 */
#include "tools/synth/AudioEncoder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

namespace tools::synth {

namespace {

// Writes the low byte first: 22050 (0x5622) in 2 bytes gives 22 56. Bits above the requested bytes
// are dropped, and `bytes` must not exceed 4.
void PutLE(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

void Append(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header),
               static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

}  // namespace

std::string AudioEncoder::Wav(const std::vector<float>& samples, int rate) {
    std::string data;
    data.reserve(samples.size() * 2);
    for (float sample : samples) {
        // Clamping comes before scaling so the result fits 16 bits; -1 maps to -32767, not -32768.
        const auto value =
            static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        PutLE(data, static_cast<std::uint16_t>(value), 2);
    }
    std::string wav = "RIFF";
    // Counts what follows this field: "WAVE" (4), the fmt chunk (24), the data chunk's header (8),
    // then the samples.
    PutLE(wav, static_cast<std::uint32_t>(36 + data.size()), 4);
    wav += "WAVEfmt ";
    PutLE(wav, 16, 4);
    PutLE(wav, 1, 2);  // PCM
    PutLE(wav, 1, 2);  // mono
    PutLE(wav, static_cast<std::uint32_t>(rate), 4);
    PutLE(wav, static_cast<std::uint32_t>(rate * 2), 4);
    PutLE(wav, 2, 2);
    PutLE(wav, 16, 2);
    wav += "data";
    PutLE(wav, static_cast<std::uint32_t>(data.size()), 4);
    wav += data;
    return wav;
}

std::string AudioEncoder::Ogg(const std::vector<float>& samples, int rate, std::uint32_t serial,
                              float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("the Vorbis encoder refuses " + std::to_string(rate) +
                                 " samples per second");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The mask keeps the serial non-negative as an int.
    ogg_stream_init(&stream, static_cast<int>(serial & 0x7fffffff));

    std::string out;
    ogg_packet header;
    ogg_packet commentPacket;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    // Flushing puts the headers on pages of their own, so audio starts on a fresh page as Vorbis
    // requires.
    while (ogg_stream_flush(&stream, &page) != 0) {
        Append(out, page);
    }

    constexpr std::size_t kChunk = 4096;
    std::size_t at = 0;
    bool ended = false;
    while (!ended) {
        const std::size_t n = std::min(kChunk, samples.size() - at);
        if (n == 0) {
            // Writing zero samples marks the end of input, which lets the encoder set the final
            // position and end flag. Empty input comes straight here.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::copy(samples.begin() + static_cast<std::ptrdiff_t>(at),
                      samples.begin() + static_cast<std::ptrdiff_t>(at + n), buffer[0]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            at += n;
        }
        // A chunk may complete no block, or several.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page)) {
                        ended = true;
                    }
                }
            }
        }
        if (n == 0) {
            while (ogg_stream_flush(&stream, &page) != 0) {
                Append(out, page);
            }
            ended = true;
        }
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace tools::synth
