#include "AudioOutput.h"

#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/engine/AudioRecord.h"

namespace audio_output_test {

namespace {

using platform::engine::Vector3;
using window::AudioOutput;

// Where a sound lands around a listener at the origin: angles clockwise from ahead, distance
// rising from full loudness near by to the faintest far away.
TEST(AudioOutputTest, ASoundIsPannedByItsBearingAndFadedByItsDistance) {
    struct Case {
        const char* what;
        Vector3 forward;
        Vector3 sound;
        int angle;
        int distance;
    };
    const Case cases[] = {
        {"ahead, close", {0, 0, 1}, {0, 0, 1}, 0, 0},
        {"on the right", {0, 0, 1}, {10, 0, 0}, 90, 35},
        {"behind", {0, 0, 1}, {0, 0, -31}, 180, 128},
        {"on the left, far", {0, 0, 1}, {-80, 0, 0}, 270, 255},
        {"ahead after turning right", {1, 0, 0}, {20, 0, 0}, 0, 79},
        {"height does not count", {0, 0, 1}, {0, 25, 10}, 0, 35},
        {"looking straight down: centred", {0, -1, 0}, {10, 0, 0}, 0, 35},
        {"on the listener", {0, 0, 1}, {0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        const AudioOutput::Placement p = AudioOutput::Place({0, 0, 0}, c.forward, c.sound);
        EXPECT_EQ(p.angle, c.angle) << c.what;
        EXPECT_EQ(p.distance, c.distance) << c.what;
    }
    // Moving the listener moves the sound with it.
    const auto p = AudioOutput::Place({5, 0, 5}, {0, 0, 1}, {5, 0, 15});
    EXPECT_EQ(p.angle, 0);
    EXPECT_EQ(p.distance, 35);
}

// The mixer follows the record by sequence number: sounds started before the device opened are
// not played late, and a ring that ran past the reader is counted, not replayed or crashed on.
TEST(AudioOutputTest, TheOutputFollowsTheRecordAndCountsWhatItMissed) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::engine::PlayedSound shot;
    shot.clip = "Viper Rifle Fire";
    shot.source = "Player";
    shot.kind = platform::engine::SoundKind::OneShot;
    platform::engine::AudioRecord::Add(shot);
    std::ostringstream warnings;
    AudioOutput output(std::filesystem::temp_directory_path() / "waveshot-no-assets", warnings);
    // SDL's dummy driver mixes into nothing, so a machine without sound can run this.
    ASSERT_TRUE(output.open()) << warnings.str();
    output.Update();
    EXPECT_EQ(output.missedSounds(), 0u);
    EXPECT_EQ(warnings.str().find("Viper Rifle Fire"), std::string::npos);  // not caught up

    for (std::size_t i = 0; i < platform::engine::AudioRecord::kCapacity + 5; ++i) {
        platform::engine::AudioRecord::Add(shot);
    }
    output.Update();
    EXPECT_EQ(output.missedSounds(), 5u);
    // The clip has no file: one warning however many times it played.
    const std::string text = warnings.str();
    const std::string warning = "no sound for the clip \"Viper Rifle Fire\"";
    const auto first = text.find(warning);
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(warning, first + 1), std::string::npos) << text;
}

}  // namespace

}  // namespace audio_output_test
