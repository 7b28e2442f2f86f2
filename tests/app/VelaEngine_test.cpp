/*
 * Runs an engine that works through a list of loaders one at a time, with loaders the test
 * finishes by hand, so nothing happens between two checks unless the test asks for it.
 * ManualInitiator writes its startup and load calls to a log owned by the test; the test then
 * raises progress, completion or an error on it. EngineProbe listens on the engine and records
 * what comes out. The tests that use a probe attach it before startup, because progress raised
 * with no listener is not counted.
 */
#include "app/VelaEngine.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/BaseInitiator.h"
#include "config/NotImplementedException.h"

namespace vela_engine_test {

namespace {

// An initiator the test finishes by hand: `ticks` progress values, then complete or an error.
class ManualInitiator : public BaseInitiator {
public:
    ManualInitiator(std::string name, int count, std::vector<std::string>* log)
        : name_(std::move(name)), count_(count), log_(log) {}

    void startup(const std::any&) override {
        // The engine adds these counts up as the total for its progress, so the count has to be
        // set in startup, before any load begins.
        assetCount = count_;
        log_->push_back("startup " + name_);
    }
    // Only logs the call. The load stays open until the test calls Finish or Fail, which lets it
    // look at the engine in between.
    void StartLoad() override { log_->push_back("load " + name_); }
    std::string getName() const override { return name_; }

    // Raises the value the batch loader would: the count so far.
    void Tick(float value) { loaderProgressHandler.Raise(value); }
    // The engine reacts inside this call: when it returns, this initiator has lost its listeners
    // and the next one has been told to load.
    void Finish() { loaderCompleteHandler.Raise(); }
    void Fail(const std::string& msg) { loaderErrorHandler.Raise(msg); }

private:
    std::string name_;
    int count_;
    // Borrowed from the test and shared by its initiators, so their calls end up in one common
    // order. It must be valid whenever startup or StartLoad runs.
    std::vector<std::string>* log_;
};

struct EngineProbe {
    std::vector<float> progress;
    std::vector<std::string> errors;
    int completed = 0;

    // The listeners capture this probe by address, so it must stay where it is for as long as the
    // engine may raise.
    void Attach(BaseInitiator& engine) {
        engine.loaderCompleteHandler.Add([this] { ++completed; });
        engine.loaderProgressHandler.Add([this](float value) { progress.push_back(value); });
        engine.loaderErrorHandler.Add([this](const std::string& msg) { errors.push_back(msg); });
    }
};

TEST(VelaEngineTest, AddingAnInitiatorTwiceIsRefused) {
    VelaEngine engine;
    std::vector<std::string> log;
    auto one = std::make_shared<ManualInitiator>("One", 1, &log);
    engine.AddInitiator(one);
    try {
        engine.AddInitiator(one);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // Compared byte for byte, so this text and the engine's must stay the same, encoding
        // included.
        EXPECT_STREQ(e.what(), "重复添加！");
    }
    // The refused call must leave the list as it was, with the single entry from the first call.
    EXPECT_EQ(engine.__list.size(), 1u);
    EXPECT_EQ(engine.getName(), "VelaEngine");
}

TEST(VelaEngineTest, BareInitiatorHasNoStartupOrName) {
    BaseInitiator bare;
    EXPECT_THROW(bare.startup({}), NotImplementedException);
    EXPECT_THROW((void)bare.getName(), NotImplementedException);
    bare.StartLoad();  // does nothing
    // Each handler gets a listener first, so the checks below prove that destroy removed it and
    // not that it was empty from the start.
    bare.loaderCompleteHandler.Add([] {});
    bare.loaderErrorHandler.Add([](const std::string&) {});
    bare.loaderProgressHandler.Add([](float) {});
    bare.destroy();
    EXPECT_FALSE(bare.loaderCompleteHandler.HasListeners());
    EXPECT_FALSE(bare.loaderErrorHandler.HasListeners());
    EXPECT_FALSE(bare.loaderProgressHandler.HasListeners());
}

TEST(VelaEngineTest, RunsInitiatorsInTurnWithOverallProgress) {
    std::vector<std::string> log;
    auto a = std::make_shared<ManualInitiator>("A", 2, &log);
    auto b = std::make_shared<ManualInitiator>("B", 3, &log);
    VelaEngine engine;
    engine.AddInitiator(a);
    engine.AddInitiator(b);
    EngineProbe probe;
    probe.Attach(engine);

    engine.startup({});
    // Both startups come before the first load because the total, 2 + 3 = 5, must be known before
    // the first progress value is worked out.
    EXPECT_EQ(log, (std::vector<std::string>{"startup A", "startup B", "load A"}));
    EXPECT_EQ(engine.allCount, 5);

    // Whatever value an initiator passes, each tick is one fifth.
    a->Tick(1);
    a->Tick(0.25f);
    a->Finish();
    EXPECT_FALSE(a->loaderCompleteHandler.HasListeners()) << "destroyed after completing";
    EXPECT_EQ(log.back(), "load B");
    b->Tick(7);
    b->Tick(7);
    // Four of five ticks have been raised here. Completion follows the last initiator's Finish,
    // not the tick count.
    EXPECT_EQ(probe.completed, 0);
    b->Tick(7);
    b->Finish();

    // Compared without a tolerance, so the expected values are written as float divisions by the
    // total of 5.
    EXPECT_EQ(probe.progress, (std::vector<float>{1 / 5.0f, 2 / 5.0f, 3 / 5.0f, 4 / 5.0f, 1.0f}));
    EXPECT_EQ(probe.completed, 1);
    EXPECT_EQ(engine.__currentInitiator, nullptr);
}

TEST(VelaEngineTest, AnErrorHaltsTheEngineOnThatInitiator) {
    std::vector<std::string> log;
    auto a = std::make_shared<ManualInitiator>("A", 2, &log);
    auto b = std::make_shared<ManualInitiator>("B", 1, &log);
    VelaEngine engine;
    engine.AddInitiator(a);
    engine.AddInitiator(b);
    EngineProbe probe;
    probe.Attach(engine);
    engine.startup({});

    a->Tick(1);
    a->Fail("missing Assets/x.bytes");
    EXPECT_EQ(probe.errors, (std::vector<std::string>{"missing Assets/x.bytes"}));
    // The failed initiator stays current, and the engine does not raise completion for it.
    EXPECT_EQ(engine.__currentInitiator, a);
    EXPECT_EQ(log.back(), "load A") << "the next initiator must not start";
    EXPECT_EQ(probe.completed, 0);
}

TEST(VelaEngineTest, TicksWithoutAProgressListenerAreNotCounted) {
    std::vector<std::string> log;
    auto a = std::make_shared<ManualInitiator>("A", 4, &log);
    VelaEngine engine;
    engine.AddInitiator(a);
    engine.startup({});
    a->Tick(1);
    a->Tick(2);
    EXPECT_EQ(engine.currentCount, 0);

    std::vector<float> seen;
    engine.loaderProgressHandler.Add([&](float value) { seen.push_back(value); });
    // The two unheard ticks left the count at 0, so this third tick is reported as 1 / 4 = 0.25
    // and not as 3 / 4.
    a->Tick(3);
    EXPECT_EQ(seen, (std::vector<float>{0.25f}));
}

TEST(VelaEngineTest, EnginesNest) {
    std::vector<std::string> log;
    auto inner = std::make_shared<VelaEngine>();
    auto a = std::make_shared<ManualInitiator>("A", 1, &log);
    auto b = std::make_shared<ManualInitiator>("B", 1, &log);
    auto c = std::make_shared<ManualInitiator>("C", 2, &log);
    inner->AddInitiator(a);
    inner->AddInitiator(b);
    VelaEngine outer;
    outer.AddInitiator(inner);
    outer.AddInitiator(c);
    EngineProbe probe;
    probe.Attach(outer);

    outer.startup({});
    // Every startup runs before the first load, the nested ones included.
    EXPECT_EQ(inner->assetCount, 2);
    // The inner engine offers its own sum, 1 + 1, as its asset count; the outer one adds C's 2 to
    // that.
    EXPECT_EQ(outer.allCount, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"startup A", "startup B", "startup C", "load A"}));
    a->Tick(1);
    a->Finish();
    b->Tick(1);
    // B is the last of the inner engine, so this completes the inner engine too, and the outer one
    // goes on to C within the same call.
    b->Finish();
    EXPECT_EQ(log.back(), "load C");
    c->Tick(1);
    c->Tick(2);
    c->Finish();
    EXPECT_EQ(probe.completed, 1);
    // A nested tick counts as one step of the outer total whatever value the inner engine passes
    // up, so A and B give 1 / 4 and 2 / 4.
    EXPECT_EQ(probe.progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
}

}  // namespace

}  // namespace vela_engine_test
