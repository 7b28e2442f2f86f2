/*
 * Operates the settings screen as a player would, by taps, slider moves and the back key, and
 * checks what follows in the archive, the audio manager, the event bus and the engine trace. The
 * screen takes its place from the lobby hall: with HALL_UI open it offers the lobby's buttons, and
 * after a test closes the hall it acts as in a battle. It reads stored values when shown, so tests
 * prepare the archive before they open it. Announcements listens to the bus while a test makes its
 * changes.
 */
#include "ui/screens/GameSettingMediator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LobbyScreenTest.h"
#include "app/AudioManager.h"
#include "app/GameConfig.h"
#include "app/LoadingOnces.h"
#include "battle/ChangeControlMotion.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "save/ArchiveData.h"
#include "ui/generated/GameSetting/UI_GameSetting.h"
#include "ui/generated/GameSetting/UI_Setting.h"

#include "platform/engine/Application.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Trace.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/Slider.h"

namespace game_setting_mediator_test {

namespace {

using platform::engine::FrameLoop;
using platform::engine::Trace;

// Counts the named events the settings announce.
struct Announcements {
    int music = 0;
    int volume = 0;
    std::vector<float> sensitivity;

    void OnMusic() { ++music; }
    void OnVolume() { ++volume; }
    void OnSensitivity(float value) { sensitivity.push_back(value); }

    // Registers this object by address, so it must stay where it is while it listens. Tests create
    // it after opening the screen, and so count just what their own actions announce.
    Announcements() {
        auto& bus = EventDispatcher::GetInstance().GetEventManagerInstance();
        bus.AddEventListener(EventStringEnum::OnMusicChanged,
                             Callback<>::Bind<&Announcements::OnMusic>(this));
        bus.AddEventListener(EventStringEnum::OnVolumeChanged,
                             Callback<>::Bind<&Announcements::OnVolume>(this));
        bus.AddEventListener(EventStringEnum::OnSensitivityValueChanged,
                             Callback<float>::Bind<&Announcements::OnSensitivity>(this));
    }
    // Removes the same three bindings, built again from the same object and methods; a binding
    // left on the bus would call into a destroyed object.
    ~Announcements() {
        auto& bus = EventDispatcher::GetInstance().GetEventManagerInstance();
        bus.RemoveEventListener(EventStringEnum::OnMusicChanged,
                                Callback<>::Bind<&Announcements::OnMusic>(this));
        bus.RemoveEventListener(EventStringEnum::OnVolumeChanged,
                                Callback<>::Bind<&Announcements::OnVolume>(this));
        bus.RemoveEventListener(EventStringEnum::OnSensitivityValueChanged,
                                Callback<float>::Bind<&Announcements::OnSensitivity>(this));
    }
};

class GameSettingTest : public lobbytest::LobbyScreenTest {
protected:
    // Closes a screen that is still open first, so each call produces a new show that reads the
    // place and the stored values again.
    GameSettingMediator& Settings() {
        CloseIfOpen(UINames::GAMESETTING_UI);
        return Open<GameSettingMediator>(UINames::GAMESETTING_UI);
    }
    static GameSetting::UI_Setting& Panel(GameSettingMediator& m) { return *m.view().m_Setting; }
};

TEST_F(GameSettingTest, ThePlaceDecidesTheTwoButtonsAtEachShow) {
    GameSettingMediator& lobby = Settings();
    EXPECT_TRUE(lobby.inLobby);
    EXPECT_EQ(Panel(lobby).m_Btn_H->title(), "MORE GAMES");
    EXPECT_EQ(Panel(lobby).m_Btn_L->title(), "QUIT GAME");

    // Closing the hall is what turns the next show into the battle variant.
    CloseIfOpen(UINames::HALL_UI);
    GameSettingMediator& battle = Settings();
    EXPECT_FALSE(battle.inLobby);
    EXPECT_EQ(Panel(battle).m_Btn_H->title(), "RESTART");
    EXPECT_EQ(Panel(battle).m_Btn_L->title(), "MAIN MENU");
}

TEST_F(GameSettingTest, TogglesShowTheStoredSwitchesAndStoreAndAnnounceEachChange) {
    ArchiveData& archive = ArchiveData::GetInstance();
    // The two switches get opposite values, so toggles wired to the wrong setting would show up in
    // the checks below.
    archive.SetMusicIsOn(true);
    archive.SetSoundIsOn(false);
    GameSettingMediator& m = Settings();
    EXPECT_TRUE(Panel(m).m_Btn_GameSetting->selected());
    EXPECT_FALSE(Panel(m).m_Btn_GameSetting1->selected());

    Announcements heard;
    Tap(Panel(m).m_Btn_GameSetting);
    EXPECT_FALSE(archive.GetMusicIsOn());
    ASSERT_NE(AudioManager::instance, nullptr);
    EXPECT_FALSE(AudioManager::instance->isMusicVolumeOn());
    EXPECT_EQ(heard.music, 1);

    Tap(Panel(m).m_Btn_GameSetting1);
    EXPECT_TRUE(archive.GetSoundIsOn());
    EXPECT_TRUE(AudioManager::instance->isSoundVolumeOn());
    EXPECT_EQ(heard.volume, 1);
    // Still 1 from the first tap: changing the sound must not announce a music change as well.
    EXPECT_EQ(heard.music, 1);
}

TEST_F(GameSettingTest, AutoShootInvertsTheStoredValueWhateverTheToggleShows) {
    ArchiveData& archive = ArchiveData::GetInstance();
    archive.SetAutoShootIsOn(true);
    GameSettingMediator& m = Settings();
    EXPECT_TRUE(Panel(m).m_Btn_GameSetting2->selected());
    // Out of step on purpose: the stored value alone decides.
    Panel(m).m_Btn_GameSetting2->SetSelected(true);
    Tap(Panel(m).m_Btn_GameSetting2);
    // The stored value goes from true to false with the first tap and back to true with the
    // second.
    EXPECT_FALSE(archive.GetAutoShootIsOn());
    Tap(Panel(m).m_Btn_GameSetting2);
    EXPECT_TRUE(archive.GetAutoShootIsOn());
}

TEST_F(GameSettingTest, InABattleAutoShootChangesTheLookOfTheBattlesButtonAtOnce) {
    ArchiveData::GetInstance().SetAutoShootIsOn(true);
    platform::engine::GameObject* hud = platform::engine::GameObject::Create("Controls");
    auto* controls = hud->AddComponent<ChangeControlMotion>();
    // Both fields are filled before the first frame, so the component never runs a frame without
    // its button group and mark.
    controls->autoShootBtn = hud->AddComponent<platform::engine::ui::CanvasGroup>();
    controls->autoChoiceMark = platform::engine::GameObject::Create("AutoMark", hud);
    FrameLoop::Step();
    ASSERT_EQ(ChangeControlMotion::Instance, controls);
    CloseIfOpen(UINames::HALL_UI);
    GameSettingMediator& m = Settings();

    Tap(Panel(m).m_Btn_GameSetting2);
    // Auto-shoot was stored as on, so the first tap turns it off: the button fades to 0.7 and
    // loses its mark. The second tap restores both.
    EXPECT_FLOAT_EQ(controls->autoShootBtn->alpha(), 0.7f);
    EXPECT_FALSE(controls->autoChoiceMark->activeSelf());
    Tap(Panel(m).m_Btn_GameSetting2);
    EXPECT_FLOAT_EQ(controls->autoShootBtn->alpha(), 1.0f);
    EXPECT_TRUE(controls->autoChoiceMark->activeSelf());
}

TEST_F(GameSettingTest, TheSliderStoresItsValueAndAnnouncesNoLessThanTheMinimum) {
    ArchiveData::GetInstance().SetSensivityValue(0.3f);
    GameSettingMediator& m = Settings();
    // The expected value repeats the float-to-double arithmetic, since 0.3f is not exactly 0.3 and
    // a plain 30.0 would fail this strict comparison.
    EXPECT_DOUBLE_EQ(Panel(m).m_Slider->value(), 0.3f * 100.0);
    Announcements heard;
    struct Case {
        double slider;
        float stored;
        float announced;
    };
    // The slider is divided by 100 and stored as it is, while the announced value has a floor of
    // 0.05. So 4 stores 0.04 but announces 0.05, and 75 gives 0.75 for both.
    const Case cases[] = {{0.0, 0.0f, 0.05f}, {4.0, 0.04f, 0.05f}, {75.0, 0.75f, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        platform::uikit::UIDriver::ChangeSlider(*Panel(m).m_Slider, c.slider);
        EXPECT_FLOAT_EQ(ArchiveData::GetInstance().GetSensivityValue(), c.stored);
        // Must be an ASSERT, because back() on an empty vector is undefined.
        ASSERT_FALSE(heard.sensitivity.empty());
        EXPECT_FLOAT_EQ(heard.sensitivity.back(), c.announced);
    }
    // Three slider moves, three announcements: one for each change.
    EXPECT_EQ(heard.sensitivity.size(), 3u);
}

TEST_F(GameSettingTest, InTheLobbyTheButtonsOpenTheMakersPageAndQuitAfterATenthOfASecond) {
    GameSettingMediator& m = Settings();
    Tap(Panel(m).m_Btn_H);
    EXPECT_EQ(Trace::Details("url"), std::vector<std::string>{GameConfig::DeveloperPage()});

    Tap(Panel(m).m_Btn_L);
    EXPECT_FALSE(platform::engine::Application::quitRequested());
    // At 0.05 seconds the quit is still pending; the further 0.1 brings the total to 0.15, past
    // the delay of a tenth.
    FrameLoop::RunFor(0.05);
    EXPECT_FALSE(platform::engine::Application::quitRequested());
    FrameLoop::RunFor(0.1);
    EXPECT_TRUE(platform::engine::Application::quitRequested());
}

TEST_F(GameSettingTest, InABattleTheButtonsRestartOrGoBackToTheLobby) {
    CloseIfOpen(UINames::HALL_UI);
    GameSettingMediator& m = Settings();
    // Taken before the tap, as the restart is expected to load the scene of this same name.
    const std::string scene = platform::engine::SceneManager::GetActiveScene().name();
    // Drops earlier scene loads from the trace, so the comparison below sees just the one caused
    // by the tap.
    Trace::Clear();
    Tap(Panel(m).m_Btn_H);
    EXPECT_FALSE(GUIManager::isOpen(UINames::GAMESETTING_UI));
    // The screen closes with the tap, but the load is looked for after two more frames.
    FrameLoop::Step(2);
    EXPECT_EQ(Trace::Details("scene.load"), std::vector<std::string>{scene});

    // The restart closed the screen, so it is opened anew; the hall is still closed, and the
    // battle variant must come up again.
    GameSettingMediator& again = Settings();
    ASSERT_FALSE(again.inLobby);
    // A battle silences the lobby music when it starts.
    ASSERT_NE(AudioManager::instance, nullptr);
    // With the music stopped here, the checks at the end prove that the return to the lobby
    // started it again.
    AudioManager::instance->StopPlayGameingMusic();
    Trace::Clear();
    Tap(Panel(again).m_Btn_L);
    EXPECT_FALSE(GUIManager::isOpen(UINames::GAMESETTING_UI));
    EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
    // Pointers are asserted before use, so that a null one ends the test and is not dereferenced.
    ASSERT_NE(LoadingOnces::Instance, nullptr);
    EXPECT_TRUE(LoadingOnces::Instance->isShowAdsFromSettlement);
    FrameLoop::Step(2);
    EXPECT_EQ(Trace::Details("scene.load"), std::vector<std::string>{"Main"});
    ASSERT_NE(AudioManager::instance, nullptr);
    const platform::engine::AudioSource& music = *AudioManager::instance->_musicAudioSource;
    ASSERT_NE(music.clip(), nullptr);
    EXPECT_EQ(music.clip()->name(), "Music_MainInterface") << "back in the lobby, its music";
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(music.mute());
    EXPECT_TRUE(music.loop());
}

TEST_F(GameSettingTest, ClosesByEitherBackButtonAndTheBackKeyChangingNothingMore) {
    ArchiveData::GetInstance().SetMusicIsOn(true);
    // Way 0 is the back button inside the panel, way 1 the one on the surrounding view, and way 2
    // the back key.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        GameSettingMediator& m = Settings();
        if (way == 0) {
            Tap(Panel(m).m_back);
        } else if (way == 1) {
            Tap(m.view().m_Btn_Back);
        } else {
            PressBack();
        }
        EXPECT_FALSE(GUIManager::isOpen(UINames::GAMESETTING_UI));
        EXPECT_TRUE(ArchiveData::GetInstance().GetMusicIsOn());
    }
    // The back key must be used up by the settings screen; if it also reached the hall, the quit
    // prompt would open.
    EXPECT_FALSE(GUIManager::isOpen(UINames::QUITGAME_UI));
}

TEST_F(GameSettingTest, ThePanelShrinksOnScreensWiderThanSixteenByNine) {
    platform::uikit::Root::inst().FitScreen(1440, 720);
    // 1440 by 720 is a ratio of 2, and 16:9 is about 1.7778, so the panel scales by 1.7778 / 2 =
    // 0.8889. At 1280 by 720 the ratio is exactly 16:9 and the scale stays 1. The screen is fitted
    // before the panel opens.
    EXPECT_NEAR(Panel(Settings()).scaleX(), 0.8889f, 1e-4);
    platform::uikit::Root::inst().FitScreen(1280, 720);
    EXPECT_FLOAT_EQ(Panel(Settings()).scaleX(), 1.0f);
}

}  // namespace

}  // namespace game_setting_mediator_test
