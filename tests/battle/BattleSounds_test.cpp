// The battle's own sounds in a built scene: footsteps by distance walked, a landing, hits heard
// where they land (one of each kind a frame), the headshot cue through the audio manager, the
// lift and a switch; all silent with the sound switched off.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AudioManager.h"
#include "battle/BattleRun.h"
#include "battle/GameController.h"
#include "battle/GameManager.h"
#include "tests/battle/BattleTestSupport.h"

#include "platform/engine/AudioRecord.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/fpskit/Explosive.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/KitAudio.h"
#include "platform/fpskit/PlayerMovement.h"

namespace battle_sounds_test {

namespace {

using platform::engine::AudioRecord;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Vector3;

// The clips played since `from`, with where the positional ones were heard.
std::vector<const platform::engine::PlayedSound*> Since(std::uint64_t from,
                                                        std::string_view clip = {}) {
    std::vector<const platform::engine::PlayedSound*> out;
    for (std::uint64_t s = from; s < AudioRecord::Next(); ++s) {
        const auto* sound = AudioRecord::Find(s);
        if (sound != nullptr && (clip.empty() || sound->clip == clip)) {
            out.push_back(sound);
        }
    }
    return out;
}

class BattleSoundsTest : public testing::Test {
protected:
    void Enter(const char* map) {
        battletest::PrepareBattles();
        GameObject* root = GameObject::Create("AudioManager");
        for (std::string_view child :
             {AudioManager::kMusicSourceName, AudioManager::kSoundSourceName,
              AudioManager::kLoopSourceName}) {
            GameObject::Create(std::string(child), root)
                ->AddComponent<platform::engine::AudioSource>();
        }
        platform::engine::Object::DontDestroyOnLoad(root);  // it outlives the scene change
        root->AddComponent<AudioManager>();
        FrameLoop::SetFrameDelta(1.0 / 60.0);
        BattleRun::Setup setup;
        setup.map = map;
        ASSERT_TRUE(BattleRun::Enter(setup));
        player = GameController::instance->m_Player;
    }
    // Walks the player `metres` north from `from`, 0.1 m a frame.
    void Walk(Vector3 from, float metres) {
        for (float walked = 0.0f; walked < metres; walked += 0.1f) {
            from.z += 0.1f;
            player->transform().SetPosition(from);
            FrameLoop::Step();
        }
    }
    platform::fpskit::FPSPlayer* player = nullptr;
};

TEST_F(BattleSoundsTest, FootstepsAndALandingFollowThePlayersFeet) {
    Enter("ChooseMapBtn1");
    // The battle theme is as long as its clip list says, the length its sound is made to.
    const auto& theme = GameController::instance->bgMusicSource->clip();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->name(), "Music_InGame");
    EXPECT_EQ(theme->length(), 128.0f);
    const Vector3 start{0.0f, 0.0f, -12.0f};
    player->transform().SetPosition(start);
    FrameLoop::Step(2);
    const std::uint64_t from = AudioRecord::Next();
    Walk(start, 4.5f);  // two strides
    auto steps = Since(from, "Footstep_1");
    const auto second = Since(from, "Footstep_2");
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_EQ(second.size(), 1u);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0]->source, "Player");

    // A placement across the map is no walk.
    const std::uint64_t jump = AudioRecord::Next();
    player->transform().SetPosition({10.0f, 0.0f, -20.0f});
    FrameLoop::Step(3);
    EXPECT_TRUE(Since(jump, "Footstep_1").empty());
    EXPECT_TRUE(Since(jump, "Footstep_2").empty());

    // Off the ground, then down again: one landing.
    player->movement->jumpSpeed = 5.0f;
    player->input.jumpPress = true;
    FrameLoop::Step();
    player->input.jumpPress = false;
    FrameLoop::Step(60);
    EXPECT_EQ(Since(jump, "Jump_Land").size(), 1u);
}

TEST_F(BattleSoundsTest, HitsAreHeardWhereTheyLandAndTheHeadshotCueComesFromTheAudioManager) {
    Enter("ChooseMapBtn1");
    FrameLoop::Step(2);
    const std::uint64_t from = AudioRecord::Next();
    // A shotgun blast: many pellets in one frame, flesh and wall.
    for (int pellet = 0; pellet < 6; ++pellet) {
        platform::fpskit::ImpactEffects::Play({3.0f, 1.5f, 8.0f}, {}, true);
        platform::fpskit::ImpactEffects::Play({-4.0f, 1.0f, 20.0f}, {}, false);
    }
    ++GameManager::Instance->headShotNum;
    FrameLoop::Step();
    const auto flesh = Since(from, "Hit_Body");
    const auto wall = Since(from, "Hit_Wall");
    ASSERT_EQ(flesh.size(), 1u);
    ASSERT_EQ(wall.size(), 1u);
    EXPECT_TRUE(flesh[0]->positional);
    EXPECT_EQ(flesh[0]->position, (Vector3{3.0f, 1.5f, 8.0f}));
    EXPECT_EQ(wall[0]->position, (Vector3{-4.0f, 1.0f, 20.0f}));
    const auto cue = Since(from, "Sound_HeadShoot");
    ASSERT_EQ(cue.size(), 1u);
    EXPECT_EQ(cue[0]->source, AudioManager::kSoundSourceName);

    // The next frame hears the next blast.
    platform::fpskit::ImpactEffects::Play({3.0f, 1.5f, 8.0f}, {}, true);
    FrameLoop::Step();
    EXPECT_EQ(Since(from, "Hit_Body").size(), 2u);

    // Sound off: the kit's one-shots stay silent.
    platform::fpskit::KitAudio::SetSoundOn(false);
    const std::uint64_t quiet = AudioRecord::Next();
    FrameLoop::Step();
    platform::fpskit::ImpactEffects::Play({3.0f, 1.5f, 8.0f}, {}, true);
    Walk({0.0f, 0.0f, -12.0f}, 5.0f);
    EXPECT_TRUE(Since(quiet, "Hit_Body").empty());
    EXPECT_TRUE(Since(quiet, "Footstep_1").empty());
}

// A switch clicks where it stands as it opens its gate, once; the lift sounds as it sets off.
TEST_F(BattleSoundsTest, ASwitchClicksOnceWhereItStandsAndTheLiftSoundsAsItSetsOff) {
    Enter("ChooseMapBtn1");
    GameObject* gate = GameObject::Find("Gate_West");
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->activeSelf());
    FrameLoop::Step(2);
    const std::uint64_t from = AudioRecord::Next();
    player->transform().SetPosition({-17.6f, 0.0f, -5.6f});
    FrameLoop::Step(3);
    EXPECT_FALSE(gate->activeSelf());
    player->transform().SetPosition({0.0f, 0.0f, -12.0f});
    FrameLoop::Step(3);
    player->transform().SetPosition({-17.6f, 0.0f, -5.6f});
    FrameLoop::Step(3);
    const auto clicks = Since(from, "Switch_Click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(clicks[0]->positional);
    EXPECT_NEAR(clicks[0]->position.x, -17.6f, 0.01f);

    platform::engine::Process::Reset();
    Enter("ChooseMapBtn4");
    FrameLoop::RunForGameTime(2.0, 1000);  // the lift has taken its floor
    const std::uint64_t lift = AudioRecord::Next();
    EXPECT_TRUE(Since(lift, "Lift_Move").empty());
    player->transform().SetPosition({-12.0f, 0.0f, 8.0f});
    FrameLoop::Step(3);
    const auto moves = Since(lift, "Lift_Move");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_TRUE(moves[0]->positional);
}

}  // namespace

}  // namespace battle_sounds_test
