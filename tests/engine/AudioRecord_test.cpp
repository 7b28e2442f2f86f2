#include "platform/engine/AudioRecord.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Trace.h"

namespace audio_record_test {

using namespace platform::engine;

namespace {

PlayedSound Shot(const std::string& clip) {
    PlayedSound sound;
    sound.clip = clip;  // a temporary name: the record keeps its own copy
    sound.source = "Player";
    sound.kind = SoundKind::OneShot;
    return sound;
}

// A long battle keeps the last kCapacity sounds, numbered on; a reader that fell behind learns
// how many it missed and reads on from the oldest one held.
TEST(AudioRecordTest, TheRingKeepsTheNewestSoundsInOrderAndNumbersThemOn) {
    const std::uint64_t first = AudioRecord::Next();
    const std::size_t total = AudioRecord::kCapacity + 10;
    for (std::size_t i = 0; i < total; ++i) {
        AudioRecord::Add(Shot("Shot " + std::to_string(i % 3)));
    }
    EXPECT_EQ(AudioRecord::Next(), first + total);
    EXPECT_EQ(AudioRecord::Oldest(), first + 10);
    const AudioRecord::View held = AudioRecord::Entries();
    ASSERT_EQ(held.size(), AudioRecord::kCapacity);
    EXPECT_EQ(held[0].sequence, first + 10);
    EXPECT_EQ(held[0].clip, "Shot 1");  // sound 10
    EXPECT_EQ(held.back().sequence, first + total - 1);
    std::uint64_t expected = first + 10;
    for (const PlayedSound& sound : held) {
        ASSERT_EQ(sound.sequence, expected++);
    }

    EXPECT_EQ(AudioRecord::Find(first + 9), nullptr);  // overwritten
    ASSERT_NE(AudioRecord::Find(first + 10), nullptr);
    EXPECT_EQ(AudioRecord::Find(first + 10)->clip, "Shot 1");
    EXPECT_EQ(AudioRecord::Find(AudioRecord::Next()), nullptr);  // not played yet
    // Names are shared: every "Shot 1" points at the same text.
    EXPECT_EQ(held[0].clip.data(), held[3].clip.data());
    EXPECT_EQ(Trace::Details("sound").back(), "oneshot Shot 2 @Player volume=1");
}

TEST(AudioRecordTest, ClearAndAResetForgetTheSoundsButNotTheNumbers) {
    AudioRecord::Add(Shot("A"));
    AudioRecord::Add(Shot("B"));
    const std::uint64_t next = AudioRecord::Next();
    AudioRecord::Clear();
    EXPECT_TRUE(AudioRecord::Entries().empty());
    EXPECT_EQ(AudioRecord::Oldest(), next);
    EXPECT_EQ(AudioRecord::Find(next - 1), nullptr);

    AudioRecord::Add(Shot("C"));
    ASSERT_EQ(AudioRecord::Entries().size(), 1u);
    EXPECT_EQ(AudioRecord::Entries()[0].sequence, next);
    Process::Reset();
    EXPECT_TRUE(AudioRecord::Entries().empty());
    EXPECT_EQ(AudioRecord::Next(), next + 1);  // a reader's cursor stays valid
}

// A spatial source records where it stood; a flat one records no place.
TEST(AudioRecordTest, ASpatialSourceRecordsItsPlace) {
    const auto clip = AudioClip::Create("Enemy_Fire", 0.3f);
    GameObject* enemy = GameObject::Create("Enemy");
    enemy->transform().SetPosition({4.0f, 0.0f, 9.0f});
    auto* spatial = enemy->AddComponent<AudioSource>();
    spatial->SetSpatial(true);
    auto* flat = GameObject::Create("Player")->AddComponent<AudioSource>();
    spatial->PlayOneShot(clip);
    enemy->transform().SetPosition({-1.0f, 0.0f, 2.0f});
    spatial->PlayOneShot(clip, 0.5f);
    flat->PlayOneShot(clip);

    const AudioRecord::View played = AudioRecord::Entries();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_TRUE(played[0].positional);
    EXPECT_EQ(played[0].position, (Vector3{4.0f, 0.0f, 9.0f}));
    EXPECT_EQ(played[1].position, (Vector3{-1.0f, 0.0f, 2.0f}));
    EXPECT_EQ(played[1].volume, 0.5f);
    EXPECT_EQ(played[1].source, "Enemy");
    EXPECT_FALSE(played[2].positional);
    EXPECT_EQ(played[2].source, "Player");
}

}  // namespace

}  // namespace audio_record_test
