/*
 * Checks AudioManager's clip lookup, its on/off switches and the playback it asks of its sources.
 * Played sounds are read back from AudioRecord, whose entries give the clip, kind, source and
 * volume. The manager takes its sources from named children and its clips from the asset store, so
 * both have to be ready before the component is added. The switches are stored in ArchiveData and
 * decide the volumes, so tests change the archive first and then look at the manager.
 * FrameLoop::RunFor supplies the time that the repeat window and the music position depend on.
 */
#include "app/AudioManager.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "core/events/DuplicateKeyException.h"
#include "core/events/KeyNotFoundException.h"
#include "save/ArchiveData.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/PrefabDescription.h"
#include "platform/engine/AudioRecord.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"

namespace audio_manager_test {

using platform::engine::AudioRecord;
using platform::engine::AudioSource;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::SoundKind;

namespace {

// The manager object as a scene holds it: three named children with sources.
AudioManager* MakeManager(bool withSoundChild = true) {
    GameObject* root = GameObject::Create("AudioManager");
    for (std::string_view child : {AudioManager::kMusicSourceName, AudioManager::kSoundSourceName,
                                   AudioManager::kLoopSourceName}) {
        if (child == AudioManager::kSoundSourceName && !withSoundChild) {
            continue;
        }
        GameObject::Create(std::string(child), root)->AddComponent<AudioSource>();
    }
    // Added last, because the manager looks for its child sources as soon as it is added; a child
    // created afterwards would be missed.
    return root->AddComponent<AudioManager>();
}

// Counts entries that match both clip and kind, so a looped track and a single play of the same
// clip are told apart.
int Played(std::string_view clip, SoundKind kind) {
    int count = 0;
    for (const auto& sound : AudioRecord::Entries()) {
        count += sound.clip == clip && sound.kind == kind ? 1 : 0;
    }
    return count;
}

class AudioManagerTest : public testing::Test {
protected:
    // Has to come before MakeManager, since the manager reads its clips from the current store
    // root when it is added.
    void SetUp() override { apptest::UseCompiledContent(); }
};

TEST_F(AudioManagerTest, EveryEnumeratorHasItsClipInTheContent) {
    AudioManager* manager = MakeManager();
    EXPECT_EQ(AudioManager::instance, manager);
    EXPECT_FALSE(manager->isLoad);
    // Equal sizes mean that no listed clip was lost on the way into the lookup by name.
    EXPECT_EQ(manager->clipList.size(), manager->allAudioClip.size());
    for (MusicType type : {MusicType::Music_MainInterface, MusicType::Music_InGame}) {
        ASSERT_NE(manager->GetMusinAudioClip(type), nullptr);
        // A clip is found through the enumerator's text, so renaming an enumerator or a clip alone
        // breaks the pair.
        EXPECT_EQ(manager->GetMusinAudioClip(type)->name(), ToString(type));
        EXPECT_GT(manager->GetMusinAudioClip(type)->length(), 0.0f);
    }
    for (SoundType type : {SoundType::Sound_Button, SoundType::Sound_HeadShoot,
                           SoundType::Sound_GetCoin, SoundType::getReward}) {
        ASSERT_NE(manager->GetSoundAudioClip(type), nullptr);
        EXPECT_EQ(manager->GetSoundAudioClip(type)->name(), ToString(type));
    }
}

TEST_F(AudioManagerTest, UnknownClipNameIsAMissingKey) {
    AudioManager* manager = MakeManager();
    EXPECT_THROW(manager->GetSoundAudioClip("Sound_Nope"), KeyNotFoundException);
    EXPECT_THROW(manager->PlayEffect("Sound_Nope"), KeyNotFoundException);
}

TEST_F(AudioManagerTest, SoundSwitchOffSilencesEveryEffect) {
    // Stored before the manager exists, so the manager has to come up silent without any setter
    // being called.
    ArchiveData::GetInstance().SetSoundIsOn(false);
    AudioManager* manager = MakeManager();
    EXPECT_FALSE(manager->isSoundVolumeOn());
    EXPECT_EQ(manager->_soundAudioSource->volume(), 0.0f);
    EXPECT_EQ(manager->GetSourcesVolume(), 0.0f);
    for (SoundType type : {SoundType::Sound_Button, SoundType::Sound_HeadShoot,
                           SoundType::Sound_GetCoin, SoundType::getReward}) {
        manager->PlayEffect(type);
        manager->PlayEffect(ToString(type));
        // Lets more than the half-second repeat window pass, so that the window cannot be what
        // keeps the next effect silent.
        FrameLoop::RunFor(0.6);
    }
    EXPECT_TRUE(AudioRecord::Entries().empty());
}

TEST_F(AudioManagerTest, StoredSwitchesDecideTheVolumesWhateverValueIsSet) {
    AudioManager* manager = MakeManager();
    EXPECT_TRUE(manager->isMusicVolumeOn());
    EXPECT_EQ(manager->_musicAudioSource->volume(), 1.0f);

    ArchiveData::GetInstance().SetMusicIsOn(false);
    manager->SetIsMusicVolumeOn(true);  // the stored switch wins
    EXPECT_FALSE(manager->isMusicVolumeOn());
    EXPECT_EQ(manager->_musicAudioSource->volume(), 0.0f);

    ArchiveData::GetInstance().SetSoundIsOn(false);
    manager->SetIsSoundVolumeOn(true);
    EXPECT_FALSE(manager->isSoundVolumeOn());
    // The other direction: the archive says on and the argument says off, and the volume still
    // goes to 1. The setter's argument decides nothing in either case.
    ArchiveData::GetInstance().SetSoundIsOn(true);
    manager->SetIsSoundVolumeOn(false);
    EXPECT_TRUE(manager->isSoundVolumeOn());
    EXPECT_EQ(manager->_soundAudioSource->volume(), 1.0f);
    EXPECT_EQ(manager->GetSourcesVolume(), 1.0f);
}

TEST_F(AudioManagerTest, SameEffectRepeatsOnlyAfterHalfASecond) {
    const struct {
        double apart;
        int played;
    } cases[] = {{0.2, 1}, {0.45, 1}, {0.6, 2}};
    for (const auto& c : cases) {
        // Each case needs an empty record and no earlier effect. The reset also restores the
        // default asset root, so the compiled content has to be set again before a new manager is
        // made.
        platform::engine::Process::Reset();
        apptest::UseCompiledContent();
        AudioManager* manager = MakeManager();
        manager->PlayEffect(SoundType::Sound_GetCoin);
        FrameLoop::RunFor(c.apart);
        manager->PlayEffect(SoundType::Sound_GetCoin);
        EXPECT_EQ(Played("Sound_GetCoin", SoundKind::OneShot), c.played) << c.apart << " s apart";
    }
}

TEST_F(AudioManagerTest, RepeatWindowRunsFromTheEffectsStart) {
    AudioManager* manager = MakeManager();
    FrameLoop::RunFor(0.4);  // the manager has been running a while before the first effect
    manager->PlayEffect(SoundType::Sound_GetCoin);
    // The manager is now 0.6 s old, but the effect only 0.2 s. A window counted from the manager's
    // start would already have passed 0.5 s and let the repeat through.
    FrameLoop::RunFor(0.2);
    manager->PlayEffect(SoundType::Sound_GetCoin);
    EXPECT_EQ(Played("Sound_GetCoin", SoundKind::OneShot), 1);
}

TEST_F(AudioManagerTest, DifferentEffectsInOneFrameBothPlay) {
    AudioManager* manager = MakeManager();
    manager->PlayEffect(SoundType::Sound_GetCoin);
    manager->PlayEffect(SoundType::Sound_HeadShoot);
    // The overload that takes a clip shares the repeat window with the one that takes an
    // enumerator: three calls in one frame leave two entries.
    manager->PlayEffect(manager->GetSoundAudioClip(SoundType::Sound_HeadShoot));
    EXPECT_EQ(Played("Sound_GetCoin", SoundKind::OneShot), 1);
    EXPECT_EQ(Played("Sound_HeadShoot", SoundKind::OneShot), 1);
    ASSERT_EQ(AudioRecord::Entries().size(), 2u);
    EXPECT_EQ(AudioRecord::Entries()[0].source, AudioManager::kSoundSourceName);
    EXPECT_EQ(AudioRecord::Entries()[0].volume, 1.0f);
}

TEST_F(AudioManagerTest, PlayingMusicAgainDoesNotRestartIt) {
    AudioManager* manager = MakeManager();
    manager->PlayBackGroundMusic(MusicType::Music_MainInterface, true);
    AudioSource& music = *manager->_musicAudioSource;
    EXPECT_TRUE(music.loop());
    FrameLoop::RunFor(1.0);
    const float position = music.time();
    EXPECT_GT(position, 0.5f);

    manager->PlayBackGroundMusic(MusicType::Music_MainInterface, true);
    EXPECT_EQ(Played("Music_MainInterface", SoundKind::Loop), 1);
    // No time passes between the two readings, so an equal position shows that the second call
    // left the track running where it was.
    EXPECT_FLOAT_EQ(music.time(), position);

    // Another track replaces it; after a stop the same track starts again, unmuted.
    manager->PlayBackGroundMusic(MusicType::Music_InGame, true);
    EXPECT_EQ(music.clip()->name(), "Music_InGame");
    manager->StopPlayGameingMusic();
    // Stopping also mutes the source and clears its loop flag, so the next play has to set up both
    // again.
    EXPECT_TRUE(music.mute());
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FALSE(music.loop());
    manager->PlayBackGroundMusic(MusicType::Music_InGame, false);
    // Playing has to lift the mute left by the stop, or the track would run without being heard.
    EXPECT_FALSE(music.mute());
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(music.loop());
    // The same track was played once looped and once not, and each play is recorded under its own
    // kind.
    EXPECT_EQ(Played("Music_InGame", SoundKind::Loop), 1);
    EXPECT_EQ(Played("Music_InGame", SoundKind::Play), 1);
}

TEST_F(AudioManagerTest, MuteAndPauseActOnTheMusicSourceOnly) {
    AudioManager* manager = MakeManager();
    manager->PlayBackGroundMusic(MusicType::Music_MainInterface, true);
    AudioSource& music = *manager->_musicAudioSource;
    // ReduceVolume and RefusedVolume both leave the music muted. The call after each lifts the
    // mute, so the next check starts from an unmuted source.
    manager->ReduceVolume();
    EXPECT_TRUE(music.mute());
    manager->ResumeVolume();
    EXPECT_FALSE(music.mute());
    manager->RefusedVolume();
    EXPECT_TRUE(music.mute());
    // The argument is the mute flag itself, so false turns the music back on.
    manager->JustMuteGamingMusic(false);
    EXPECT_FALSE(music.mute());
    manager->PauseBackgroundMusic();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FALSE(manager->_soundAudioSource->mute());
}

TEST_F(AudioManagerTest, MissingChildSourceFailsAtFirstUse) {
    AudioManager* manager = MakeManager(/*withSoundChild=*/false);
    // A missing child does not stop the manager from being built, and the music still plays. Only
    // an effect, which needs the absent source, throws.
    EXPECT_EQ(manager->_soundAudioSource, nullptr);
    manager->PlayBackGroundMusic(MusicType::Music_MainInterface, true);
    EXPECT_THROW(manager->PlayEffect(SoundType::Sound_Button), std::logic_error);
}

TEST_F(AudioManagerTest, DuplicateClipNamesAreRefused) {
    apptest::TempAssetFolder folder;
    // The name inside this file wins over its file name, while the second file has no name and
    // falls back to its own. Both clips therefore end up as "Sound_Button".
    folder.Write("Resources/Music/a/Click.clip", R"({"name": "Sound_Button", "length": 0.2})");
    folder.Write("Resources/Music/b/Sound_Button.clip", R"({"length": 0.3})");
    // The clash is met while the manager is being added and reaches the log, not the caller, so
    // the capture has to be there first.
    platform::engine::LogCapture capture;
    MakeManager();
    // Takes the expected text from the exception type, so the check follows its wording.
    EXPECT_TRUE(capture.Contains(platform::engine::LogLevel::Error,
                                 DuplicateKeyException("Sound_Button").what()));
}

TEST_F(AudioManagerTest, ManagerBuiltFromADescriptionTakesItsSourcesBeforeItsFirstFrame) {
    using platform::assets::ComponentRegistry;
    // A description names its components by type, so both types have to be registered before
    // Instantiate can build them.
    ComponentRegistry::Register("AudioSource", [](GameObject& object, const nlohmann::json&) {
        object.AddComponent<AudioSource>();
    });
    AudioManager::RegisterComponentType();
    ArchiveData::GetInstance().SetSoundIsOn(false);
    const auto description = platform::assets::PrefabDescription::Parse(
        R"({ "name": "AudioManager", "components": [ { "type": "AudioManager", "luckDraw": "LuckDraw" } ],
             "children": [
               { "name": "AudioSource_Music", "components": [ { "type": "AudioSource" } ] },
               { "name": "AudioSource_Sound", "components": [ { "type": "AudioSource" } ] },
               { "name": "AudioSource_SoundLoop", "components": [ { "type": "AudioSource" } ] }
             ] })",
        "test");
    description.Instantiate();
    ASSERT_NE(AudioManager::instance, nullptr);
    // The description lists the manager's component ahead of the children that hold its sources,
    // so these are checked only after one frame.
    FrameLoop::Step(1);
    AudioManager& manager = *AudioManager::instance;
    ASSERT_NE(manager._soundAudioSource, nullptr);
    ASSERT_NE(manager.LuckDrawSource, nullptr);
    ASSERT_NE(manager.luckDraw, nullptr);
    EXPECT_EQ(manager.luckDraw->name(), "LuckDraw");
    // The sound switch was stored as off before Instantiate, so the source must already be silent
    // in the first frame, and the effect below leaves no record.
    EXPECT_EQ(manager._soundAudioSource->volume(), 0.0f);
    manager.PlayEffect(SoundType::Sound_Button);
    EXPECT_TRUE(AudioRecord::Entries().empty());
}

TEST_F(AudioManagerTest, DescriptionNamingAnUnknownLuckDrawClipIsRefused) {
    // The AudioSource type is not registered here because this description has no children that
    // use it.
    AudioManager::RegisterComponentType();
    const auto description = platform::assets::PrefabDescription::Parse(
        R"({ "name": "AudioManager", "components": [ { "type": "AudioManager", "luckDraw": "Nope" } ] })",
        "test");
    EXPECT_THROW(description.Instantiate(), platform::assets::AssetError);
    // The failure must not leave a half-built object behind in the scene.
    EXPECT_EQ(GameObject::Find("AudioManager"), nullptr);
}

TEST_F(AudioManagerTest, InstanceIsClearedWhenTheManagerIsDestroyed) {
    AudioManager* manager = MakeManager();
    platform::engine::Object::Destroy(&manager->gameObject());
    // Destruction takes effect with the frame, so the step is needed before the static pointer can
    // be checked; left set, it would dangle.
    FrameLoop::Step(1);
    EXPECT_EQ(AudioManager::instance, nullptr);
}

}  // namespace

}  // namespace audio_manager_test
