/*
 * Tests the engine's return to launch state, its frame and time arithmetic, and the log switch.
 * The reset test fills the process with state first: a scene, an object kept across loads, a
 * running routine and changed time settings. It then calls Process::Reset and checks that each has
 * gone back. The frame loop tests step by hand and compare frame counts and clock values with
 * absolute numbers, so they need to begin from launch state themselves. Hook calls are read from
 * the shared list behind Calls(), which is cleared before use.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"

namespace engine_reset_test {

namespace {

using enginetest::Calls;
using enginetest::ClearCalls;
using enginetest::Recorder;
using platform::engine::Behaviour;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::NextFrame;
using platform::engine::Process;
using platform::engine::Routine;
using platform::engine::SceneManager;
using platform::engine::Time;
using testing::ElementsAre;

// A scene behaviour with a static instance pointer, the way game singletons keep one.
struct Singleton : Behaviour {
    // The static outlives the object it points to, so only OnDestroy brings it back to null. That
    // makes it a probe for whether a reset really runs the hooks, rather than just dropping the
    // objects.
    static Singleton* instance;
    void Awake() override { instance = this; }
    void OnDestroy() override { instance = nullptr; }
};
Singleton* Singleton::instance = nullptr;

// Counts frames through a pointer to the caller's variable, which must outlive the routine. The
// wait comes before the increment, so starting the routine counts nothing: the first count needs a
// later frame.
Routine Ticking(int* ticks) {
    for (;;) {
        co_await NextFrame{};
        ++*ticks;
    }
}

TEST(EngineResetTest, ResetReturnsToLaunchState) {
    ClearCalls();
    SceneManager::RegisterBuilder("Main", [] { GameObject::Create("MainRoot"); });
    SceneManager::LoadScene("Main");
    FrameLoop::SetFrameDelta(0.1);
    FrameLoop::Step(3);
    GameObject* boot = GameObject::Create("Boot");
    // Marked to survive scene loads, so the test shows that a reset takes even objects a scene
    // change would leave alone.
    GameObject::DontDestroyOnLoad(boot);
    boot->AddComponent<Singleton>();
    auto* r = boot->AddComponent<Recorder>("boot");
    int ticks = 0;
    r->StartRoutine(Ticking(&ticks));
    Time::SetTimeScale(0.5f);
    ASSERT_EQ(Singleton::instance, boot->GetComponent<Singleton>());
    // Read before the reset, because boot is destroyed by it and the pointer must not be used
    // afterwards.
    const int firstId = boot->GetInstanceID();

    Process::Reset();

    // No frame is stepped between adding the recorder and the reset, so there is no Start in the
    // list. The teardown still runs OnDisable before OnDestroy, as for an ordinary destruction.
    EXPECT_THAT(Calls(),
                ElementsAre("boot:Awake", "boot:OnEnable", "boot:OnDisable", "boot:OnDestroy"));
    EXPECT_EQ(Singleton::instance, nullptr);
    EXPECT_EQ(GameObject::Find("Boot"), nullptr);
    EXPECT_EQ(GameObject::Find("MainRoot"), nullptr);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::realtimeSinceStartup(), 0.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The test had set 0.1, so this shows the step length going back to its default of one
    // sixtieth of a second.
    EXPECT_DOUBLE_EQ(FrameLoop::frameDelta(), 1.0 / 60.0);
    EXPECT_EQ(FrameLoop::framesStepped(), 0);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "");
    EXPECT_FALSE(SceneManager::HasBuilder("Main"));
    EXPECT_TRUE(platform::engine::Trace::Entries().empty());

    // Two frames are enough to expose a surviving routine, since it would add to ticks when
    // resumed.
    FrameLoop::Step(2);
    EXPECT_EQ(ticks, 0);  // the routine went with its owner
    // Instance ids start over, so runs after a reset replay identically.
    EXPECT_GT(firstId, 1);
    // Boot was not the first object of the earlier run, so its id was above 1; getting 1 now shows
    // the counter restarted instead of carrying on.
    EXPECT_EQ(GameObject::Create("again")->GetInstanceID(), 1);
}

TEST(FrameLoopTest, RunForAndRunUntil) {
    // RunFor returns the number of frames it stepped: one second at the default 1/60 is 60.
    EXPECT_EQ(FrameLoop::RunFor(1.0), 60);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-5f);
    Time::SetTimeScale(0.0f);
    EXPECT_EQ(FrameLoop::RunFor(0.5), 30);  // real time, so it ends while frozen
    EXPECT_NEAR(Time::time(), 1.0f, 1e-5f);
    EXPECT_NEAR(Time::unscaledTime(), 1.5f, 1e-5f);

    // The count stands at 60 + 30 = 90 here, so the condition holds after 10 more frames, well
    // inside the limit of 50. The call below never meets its condition and uses up its whole
    // limit, taking the count from 100 to 110.
    EXPECT_TRUE(FrameLoop::RunUntil([] { return Time::frameCount() >= 100; }, 50));
    EXPECT_EQ(Time::frameCount(), 100);
    EXPECT_FALSE(FrameLoop::RunUntil([] { return false; }, 10));
    EXPECT_EQ(Time::frameCount(), 110);
    // A zero step is refused by an exception, unlike the bad Time settings in the next test, which
    // are logged and ignored.
    EXPECT_THROW(FrameLoop::SetFrameDelta(0.0), std::invalid_argument);
}

TEST(FrameLoopTest, TimeValuesAndBadSettings) {
    platform::engine::LogCapture log;
    FrameLoop::SetFrameDelta(0.05);
    Time::SetTimeScale(2.0f);
    FrameLoop::Step();
    // Scaled time is the step times the scale, 0.05 * 2 = 0.1, while the unscaled value stays at
    // the step itself.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.05f);
    EXPECT_EQ(Time::frameCount(), 1);
    // Both values are rejected: the old settings stay in force, 2.0 for the scale and 0.02 for the
    // fixed step, and each rejection logs one error, which gives the two messages counted at the
    // end.
    Time::SetTimeScale(-1.0f);
    Time::SetFixedDeltaTime(0.0f);
    EXPECT_EQ(Time::timeScale(), 2.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(log.Messages(platform::engine::LogLevel::Error).size(), 2u);
}

}  // namespace

TEST(DebugTest, TheLogSwitchSilencesEveryLevelUntilReset) {
    platform::engine::LogCapture capture;
    platform::engine::Debug::SetLogEnabled(false);
    platform::engine::Debug::Log("quiet");
    platform::engine::Debug::LogError("also quiet");
    EXPECT_TRUE(capture.Entries().empty());
    // The capture made before the reset goes on receiving messages after it, which the last check
    // depends on.
    platform::engine::Process::Reset();
    EXPECT_TRUE(platform::engine::Debug::logEnabled());
    platform::engine::Debug::LogWarning("heard");
    EXPECT_TRUE(capture.Contains(platform::engine::LogLevel::Warning, "heard"));
}

}  // namespace engine_reset_test
