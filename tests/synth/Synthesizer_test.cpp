/*
 * Follows a sound from its text description to encoded bytes, then does the same through the built
 * command. SoundSource::Parse turns text into a description, Synthesizer::Render turns that into
 * float samples, and AudioEncoder packs the samples as WAV or Ogg. The first tests check length,
 * loudness and repeatability along that path, decoding the Ogg again with vorbisfile. The parser's
 * messages are then checked line by line. The command tests write descriptions and clip lists to a
 * scratch folder and look at exit code, output and files.
 */
#include "tools/synth/Synthesizer.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include "tests/support/ToolRun.h"
#include "tools/art/ArtError.h"
#include "tools/synth/AudioEncoder.h"
#include "tools/synth/SoundSource.h"

namespace synthesizer_test {

namespace {

using tools::art::ArtError;
using tools::synth::AudioEncoder;
using tools::synth::SoundSource;
using tools::synth::Synthesizer;

// There is no rate line, so the sample count expected below also fixes the default rate of 22050.
const char* const kShot = R"(# a shot
length 0.3
voice noise attack=0.0005 decay=0.06 release=0.1 gain=0.9 lowpass=7000>900 drive=3
voice sine freq=160>48 decay=0.09 gain=0.8
)";

// Two seconds at 16000 give 32000 samples. The order matters: a pattern may only name an
// instrument defined above it, and a track only a pattern defined above it.
const char* const kTune = R"(length 2
rate 16000
loop
echo 0.25 0.3
tempo 120
instrument kick sine freq=140>42 decay=0.2 gain=0.9
instrument lead square attack=0.01 decay=0.1 sustain=0.5 release=0.1 gain=0.2 lowpass=3000
pattern beat kick x . . . | x . . . | x . . . | x . . x
pattern tune lead A4 - C5 . | E5+G5 - - . | . . . . | G4 - - -
track beat
track tune
)";

// Loudness of the samples from `from` up to but not including `to`. The range must not be empty,
// since its size is the divisor, and must lie inside the vector. Summing in double keeps small
// squares from being lost over thousands of samples.
double Rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Reads a little-endian number of up to four bytes, starting from its last byte and shifting each
// one up. Bytes 0x22 0x56 give 0x5622, which is 22050. The cast to an unsigned byte stops values
// from 0x80 up from spreading their sign over the higher bits.
std::uint32_t LE(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

TEST(SynthesizerTest, AShotIsAWavOfExactlyItsLengthThatIsLoudThenDiesAway) {
    const SoundSource shot = SoundSource::Parse("shot.sfx", kShot);
    const std::vector<float> samples = Synthesizer::Render(shot);
    ASSERT_EQ(samples.size(), 6615u);  // 0.3 s at 22050
    // The first 1000 samples are about 45 ms; the range below it, the last 615, is about 28 ms.
    EXPECT_GT(Rms(samples, 0, 1000), 0.1);
    EXPECT_LT(Rms(samples, 6000, 6615), 0.01);
    // The two gains add up to 1.7 and the noise is driven as well, so staying within 1 is not a
    // given. A louder sample would not fit the 16-bit range.
    for (float s : samples) {
        ASSERT_LE(std::abs(s), 1.0f);
    }

    const std::string wav = AudioEncoder::Wav(samples, shot.rate);
    // A 44-byte header, then two bytes for each mono sample: 13274 in all.
    ASSERT_EQ(wav.size(), 44u + 2 * 6615);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size leaves out the first eight bytes, the tag and the size field itself: 13266
    // here.
    EXPECT_EQ(LE(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(LE(wav, 20, 2), 1u);  // PCM
    EXPECT_EQ(LE(wav, 22, 2), 1u);  // mono
    EXPECT_EQ(LE(wav, 24, 4), 22050u);
    EXPECT_EQ(LE(wav, 34, 2), 16u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(LE(wav, 40, 4), 2u * 6615);
}

// The read position vorbisfile works on through the callbacks. It borrows the bytes, so the string
// must outlive the decoder, and `at` stays between 0 and the string's size.
struct Memory {
    const std::string* bytes;
    std::size_t at = 0;
};

TEST(SynthesizerTest, MusicIsAnOggThatDecodesToExactlyItsLength) {
    const SoundSource tune = SoundSource::Parse("tune.sfx", kTune);
    const std::vector<float> samples = Synthesizer::Render(tune);
    ASSERT_EQ(samples.size(), 32000u);
    const std::string ogg = AudioEncoder::Ogg(samples, tune.rate, 7, 0.4f);
    // Encoding must depend on nothing but its arguments, so the same samples give the same file on
    // every build.
    EXPECT_EQ(ogg, AudioEncoder::Ogg(samples, tune.rate, 7, 0.4f)) << "not the same bytes twice";

    Memory memory{&ogg};
    // Zeroed first, so the close callback stays null and ov_clear leaves the borrowed memory
    // alone.
    ov_callbacks callbacks{};
    // Follows fread: it copies what is left when less than the request remains, moves the position
    // on, and returns a count of items. Zero tells the decoder the stream has ended.
    callbacks.read_func = [](void* out, size_t size, size_t count, void* source) -> size_t {
        auto* m = static_cast<Memory*>(source);
        const std::size_t n = std::min(size * count, m->bytes->size() - m->at);
        std::memcpy(out, m->bytes->data() + m->at, n);
        m->at += n;
        return n / size;
    };
    // Seekable, so the decoder can read the stream's total length from its last page.
    callbacks.seek_func = [](void* source, ogg_int64_t offset, int whence) -> int {
        auto* m = static_cast<Memory*>(source);
        const auto base = whence == SEEK_SET   ? 0
                          : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->at)
                                               : static_cast<ogg_int64_t>(m->bytes->size());
        // A target equal to the size is allowed, because the decoder seeks to the very end to find
        // the last page. A refused seek leaves the position as it was.
        if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(m->bytes->size())) {
            return -1;
        }
        m->at = static_cast<std::size_t>(base + offset);
        return 0;
    };
    // After a seek to the end, this is how the decoder learns the stream's size.
    callbacks.tell_func = [](void* source) -> long {
        return static_cast<long>(static_cast<Memory*>(source)->at);
    };
    OggVorbis_File file;
    ASSERT_EQ(ov_open_callbacks(&memory, &file, nullptr, 0, callbacks), 0);
    EXPECT_EQ(ov_info(&file, -1)->rate, 16000);
    EXPECT_EQ(ov_info(&file, -1)->channels, 1);
    // Vorbis codes whole blocks, so the exact length survives only if the last page carries the
    // true sample position for the decoder to trim to.
    EXPECT_EQ(ov_pcm_total(&file, -1), 32000);
    std::vector<float> decoded;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // A call may give fewer samples than asked for, so the loop runs until 0; a negative
        // result is an error in the stream. `pcm` points into the decoder's own buffers, which the
        // next call reuses, so the samples are copied out at once.
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        ASSERT_GE(n, 0);
        if (n == 0) {
            break;
        }
        decoded.insert(decoded.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&file);
    ASSERT_EQ(decoded.size(), 32000u);
    // The kick on the first beat comes through the codec.
    EXPECT_GT(Rms(decoded, 0, 2000), 0.05);
}

TEST(SynthesizerTest, ALoopCarriesWhatRingsPastTheEndToTheStart) {
    // The voice starts 50 ms before the end of a one-second sound, so most of its decay and
    // release falls past the end.
    const std::string late =
        "length 1\nvoice sine at=0.95 freq=440 attack=0.001 decay=0.3 sustain=0.5 "
        "release=0.2 gain=0.8\n";
    const std::vector<float> once = Synthesizer::Render(SoundSource::Parse("a.sfx", late));
    // Only the added loop line differs from the render above, so sound in the first 2000 samples,
    // about 91 ms, can only be the tail wrapped round. In the one-shot the same stretch is silent.
    const std::vector<float> looped =
        Synthesizer::Render(SoundSource::Parse("a.sfx", "loop\n" + late));
    EXPECT_LT(Rms(once, 0, 2000), 1e-6);
    EXPECT_GT(Rms(looped, 0, 2000), 0.05);
    // A one-shot fades out at its end instead of stopping mid-wave.
    EXPECT_LT(std::abs(once.back()), 0.01f);
}

TEST(SynthesizerTest, TheSameDescriptionGivesTheSameSamples) {
    const SoundSource tune = SoundSource::Parse("tune.sfx", kTune);
    // Exact equality, with no tolerance: one render may leave nothing behind that changes the
    // next.
    EXPECT_EQ(Synthesizer::Render(tune), Synthesizer::Render(tune));
}

TEST(SoundSourceTest, BadDescriptionsNameTheirFileLineAndReason) {
    // `expected` is the start of the message, not all of it, so a case can stop before details
    // such as the allowed range.
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"voice sine\n", "s.sfx:1: the description needs a \"length <seconds>\" line"},
        {"length 1\n", "s.sfx:1: the description has no voice and no track"},
        {"length 1\n\nvoice organ\n", "s.sfx:3: unknown wave \"organ\""},
        {"length 1\nvoice sine freq=abc\n", "s.sfx:2: freq \"abc\" is not a number"},
        {"length 1\nvoice sine freq=5\n", "s.sfx:2: freq 5 is outside 10 to 20000"},
        {"length 1\nvoice sine volume=1\n", "s.sfx:2: unknown setting \"volume\" for a voice"},
        {"length 1\nvoice sine gain\n", "s.sfx:2: \"gain\" is not key=value"},
        {"length 1\nvoice sine at=2\n", "s.sfx:2: the voice starts after the sound's end"},
        {"length 1\nvoice sine repeat=1.5\n", "s.sfx:2: repeat \"1.5\" is not a whole number"},
        {"length -1\n", "s.sfx:1: length -1 is outside"},
        {"length 1 2\n", "s.sfx:1: expected \"length <seconds>\""},
        {"length 1\nplay loud\n", "s.sfx:2: unknown command \"play\""},
        {"length 1\npattern p drum x\n", "s.sfx:2: no instrument \"drum\" is defined above"},
        {"length 1\ninstrument a sine at=1\n", "s.sfx:2: unknown setting \"at\" for an instrument"},
        {"length 1\ninstrument a sine\ninstrument a saw\n",
         "s.sfx:3: instrument \"a\" is already defined on line 2"},
        {"length 1\ninstrument a sine\npattern p a C4 H9\n", "s.sfx:3: \"H9\" is not a note"},
        {"length 1\ninstrument a sine\npattern p a - C4\n",
         "s.sfx:3: \"-\" holds the last note, but the pattern has none yet"},
        {"length 1\ntrack nothing\n", "s.sfx:2: no pattern \"nothing\" is defined above"},
    };
    for (const Case& c : cases) {
        try {
            SoundSource::Parse("s.sfx", c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ArtError& error) {
            // Searching backwards from position 0 can only match at the very start, so this is a
            // starts-with test.
            EXPECT_EQ(std::string(error.what()).rfind(c.expected, 0), 0u)
                << "got \"" << error.what() << "\", wanted \"" << c.expected << "\"";
        }
    }
}

TEST(SynthCommandTest, ADescriptionLongerThanItsClipListsStopsTheBuildAndWritesNothing) {
    ScratchFolder folder("waveshot-synth");
    folder.Write("sound/Good.sfx", kShot);
    folder.Write("sound/Music_Lobby.sfx", "# theme\nlength 2\nvoice sine decay=1 gain=0.5\n");
    folder.Write("clips/Music_Lobby.clip", R"({ "name": "Music_Lobby", "length": 96.0 })");
    const std::filesystem::path out = folder.path() / "out";
    const std::string arguments = "build '" + (folder.path() / "sound").string() + "' '" +
                                  out.string() + "' --clips '" +
                                  (folder.path() / "clips").string() + "'";
    ToolResult run = RunTool("synth", arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("Music_Lobby.sfx:2: length 2 differs from the 96 seconds the "
                              "game's clip \"Music_Lobby\" lists"),
              std::string::npos)
        << run.output;
    // Good.sfx has nothing wrong with it, yet it is not written either: one mismatch must stop the
    // build before any output is made.
    EXPECT_FALSE(std::filesystem::exists(out));

    // Only the listed length changes, from 96 to 2, so the same command succeeding shows the
    // length was the sole objection. Good has no clip entry, and that is no error.
    folder.Write("clips/Music_Lobby.clip", R"({ "name": "Music_Lobby", "length": 2 })");
    run = RunTool("synth", arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(out / "Audio/Good.ogg"));
    EXPECT_TRUE(std::filesystem::exists(out / "Audio/Music_Lobby.ogg"));
}

TEST(SynthCommandTest, EveryClipFolderIsCheckedAndAListedClipWithoutADescriptionIsRefused) {
    ScratchFolder folder("waveshot-synth");
    folder.Write("sound/Shot.sfx", kShot);
    folder.Write("music/Lobby.clip", R"({ "name": "Lobby", "length": 5 })");
    folder.Write("sound/Lobby.sfx", "# theme\nlength 5\nvoice sine decay=1 gain=0.5\n");
    const std::filesystem::path out = folder.path() / "out";
    // --clips is given twice. Lobby matches its description throughout, so the outcome rests on
    // the second folder, which each case fills afresh.
    const std::string arguments = "build '" + (folder.path() / "sound").string() + "' '" +
                                  out.string() + "' --clips '" +
                                  (folder.path() / "music").string() + "' --clips '" +
                                  (folder.path() / "battle").string() + "'";
    struct Case {
        // Null stands for a clip named Missing, which no description provides.
        const char* battleClip;
        const char* expected;  // empty: the build succeeds
    };
    const Case cases[] = {
        {R"({ "name": "Shot", "length": 0.9 })", "differs from the 0.9 seconds"},
        {nullptr, "Missing.clip:1: lists a clip that has no description"},
        {R"({ "name": "Shot", "length": 0.3 })", ""},
    };
    for (const Case& c : cases) {
        // Both folders are cleared so that neither an earlier case's clip nor its output can
        // decide this one.
        std::filesystem::remove_all(folder.path() / "battle");
        std::filesystem::remove_all(out);
        if (c.battleClip != nullptr) {
            folder.Write("battle/Shot.clip", c.battleClip);
        } else {
            folder.Write("battle/Missing.clip", R"({ "name": "Missing", "length": 1 })");
        }
        const ToolResult run = RunTool("synth", arguments);
        if (std::string(c.expected).empty()) {
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_TRUE(std::filesystem::exists(out / "Audio/Shot.ogg"));
        } else {
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    }
}

}  // namespace

}  // namespace synthesizer_test
