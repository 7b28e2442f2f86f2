/*
 * Checks sound playback by stepping simulated frames and reading the source's state afterwards.
 * The fixture gives each test its own AudioSource and two clips, of 1 and 2 seconds. Starts are
 * also checked through AudioRecord and Trace, which are shared by the whole process, so the test
 * that expects exactly three entries needs an empty record when it begins.
 */
#include <gtest/gtest.h>

#include "platform/engine/AudioRecord.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"

namespace audio_test {

using namespace platform::engine;

namespace {

class AudioSourceTest : public testing::Test {
protected:
    void SetUp() override {
        // Each frame lasts 0.1 s, so Step(5) is half a second and clip positions can be worked out
        // by counting frames.
        FrameLoop::SetFrameDelta(0.1);
        source = GameObject::Create("AudioSource_Sound")->AddComponent<AudioSource>();
    }
    AudioSource* source = nullptr;
    std::shared_ptr<AudioClip> shot = AudioClip::Create("Shot", 1.0f);
    std::shared_ptr<AudioClip> music = AudioClip::Create("Lobby", 2.0f);
};

TEST_F(AudioSourceTest, ClipStopsPlayingAfterItsLengthOnRealTime) {
    source->SetClip(shot);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Time::SetTimeScale(0.0f);  // a frozen game does not freeze sound
    FrameLoop::Step(5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
    // Eleven frames make 1.1 s, a whole frame past the 1 s clip, so float rounding cannot decide
    // the result.
    FrameLoop::Step(6);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);

    // Double pitch halves the duration; a pause holds the position.
    source->SetPitch(2.0f);
    source->Play();
    // Two frames at pitch 2 advance the clip by 2 * 0.1 * 2 = 0.4 s.
    FrameLoop::Step(2);
    source->Pause();
    FrameLoop::Step(10);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
    source->UnPause();
    // The position resumes at 0.4 and reaches 0.8, still inside the clip; the next two frames take
    // it past 1.0.
    FrameLoop::Step(2);
    EXPECT_TRUE(source->isPlaying());
    FrameLoop::Step(2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopKeepsPlayingUntilStopped) {
    source->SetClip(music);
    source->SetLoop(true);
    source->Play();
    // 2.5 s into a 2 s loop wraps to position 0.5.
    FrameLoop::Step(25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->SetClip(nullptr);
    source->Play();  // nothing to play
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, EveryStartIsRecordedWithSourceKindAndVolume) {
    source->SetVolume(0.5f);
    source->SetClip(music);
    source->SetLoop(true);
    source->Play();
    // The one-shot's scale multiplies the source volume: 0.5 * 0.5 = 0.25, exact in binary, so
    // plain equality works below.
    source->PlayOneShot(shot, 0.5f);
    source->SetMute(true);
    // A muted start is still recorded, with its volume kept at 0.5, while the null clip after it
    // leaves no entry.
    source->PlayOneShot(shot);
    source->PlayOneShot(nullptr);
    source->SetVolume(3.0f);  // clamped
    EXPECT_EQ(source->volume(), 1.0f);

    const auto& played = AudioRecord::Entries();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].clip, "Lobby");
    EXPECT_EQ(played[0].source, "AudioSource_Sound");
    EXPECT_EQ(played[0].kind, SoundKind::Loop);
    EXPECT_EQ(played[1].kind, SoundKind::OneShot);
    EXPECT_EQ(played[1].volume, 0.25f);
    EXPECT_TRUE(played[2].muted);
    EXPECT_EQ(Trace::Details("sound"),
              (std::vector<std::string>{"loop Lobby @AudioSource_Sound volume=0.5",
                                        "oneshot Shot @AudioSource_Sound volume=0.25",
                                        "oneshot Shot @AudioSource_Sound volume=0.5 muted"}));
    EXPECT_TRUE(source->isPlaying());  // one-shots leave the clip alone
    EXPECT_EQ(source->clip(), music);

    Process::Reset();
    EXPECT_TRUE(AudioRecord::Entries().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectIsActivated) {
    GameObject* holder = GameObject::Create("Music");
    // Inactive before the component is added, so the clip and flags are in place when activation
    // comes.
    holder->SetActive(false);
    auto* auto_ = holder->AddComponent<AudioSource>();
    auto_->SetClip(music);
    auto* manual = GameObject::Create("Manual", holder)->AddComponent<AudioSource>();
    manual->SetClip(shot);
    manual->SetPlayOnAwake(false);
    holder->SetActive(true);
    EXPECT_TRUE(auto_->isPlaying());
    EXPECT_FALSE(manual->isPlaying());
    holder->SetActive(false);
    EXPECT_FALSE(auto_->isPlaying());
}

}  // namespace

}  // namespace audio_test
