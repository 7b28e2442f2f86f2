/*
 * Checks objects that are created on first access, through two kinds of base class. Settings
 * counts its constructions, Init calls and Dispose calls in globals, so the tests can tell a new
 * object from a reused one. The cases follow an instance from first access through release or
 * process reset to its replacement.
 */
#include "core/data/Singleton.h"

#include <gtest/gtest.h>

#include "core/data/SingleDataBase.h"

#include "platform/engine/Process.h"

namespace singleton_test {

namespace {

int g_created = 0;
int g_initialised = 0;
int g_disposed = 0;

class Settings : public Singleton<Settings> {
public:
    void Init() override {
        ++g_initialised;
        // Yields 42 only if Init runs after the member initialisers have set value to 41.
        initialisedValue = value + 1;
        // Init may reach the instance being created.
        sameDuringInit = &Settings::Instance() == this;
    }
    void Dispose() override {
        ++g_disposed;
        Singleton<Settings>::Dispose();
    }

    int value = 41;
    int initialisedValue = 0;
    // Numbers the objects in order of construction; after SetUp the first gets 1 and its
    // replacement 2.
    int serial = ++g_created;
    bool sameDuringInit = false;

protected:
    // Lets the base class call the protected constructor, which other code cannot use.
    friend class Singleton<Settings>;
    Settings() = default;
};

class Inventory : public SingleDataBase<Inventory> {
public:
    int items = 0;
};

class SingletonTest : public testing::Test {
protected:
    // The counters are globals that outlive a test, so without this the exact counts below would
    // depend on which tests ran before.
    void SetUp() override { g_created = g_initialised = g_disposed = 0; }
};

TEST_F(SingletonTest, CreatedOnFirstAccessWithInitRun) {
    EXPECT_FALSE(Settings::hasInstance());
    Settings& settings = Settings::Instance();
    EXPECT_TRUE(Settings::hasInstance());
    EXPECT_EQ(&Settings::instance(), &settings);
    EXPECT_EQ(settings.initialisedValue, 42);
    EXPECT_TRUE(settings.sameDuringInit);
    EXPECT_FALSE(settings.isReleased);
    EXPECT_EQ(g_created, 1);
    EXPECT_EQ(g_initialised, 1);
}

TEST_F(SingletonTest, ReleaseDisposesAndTheNextAccessCreatesANewInitialisedObject) {
    Settings::Instance().value = 7;
    Settings::Release();
    EXPECT_EQ(g_disposed, 1);
    EXPECT_FALSE(Settings::hasInstance());
    // A second release is harmless: it neither disposes again nor creates an instance just to
    // release it.
    Settings::Release();  // nothing to release
    EXPECT_EQ(g_disposed, 1);

    Settings& fresh = Settings::Instance();
    EXPECT_EQ(fresh.serial, 2);
    EXPECT_EQ(fresh.value, 41);
    EXPECT_EQ(g_initialised, 2);
}

TEST_F(SingletonTest, ResetReleasesSingletonsAndDataHolders) {
    Settings::Instance();
    Inventory::Instance().items = 3;
    EXPECT_EQ(&Inventory::Instance(), &Inventory::Instance());
    platform::engine::Process::Reset();
    EXPECT_FALSE(Settings::hasInstance());
    EXPECT_EQ(g_disposed, 1);
    // This access creates a new object, so the 3 stored before the reset is gone.
    EXPECT_EQ(Inventory::Instance().items, 0);
}

}  // namespace

}  // namespace singleton_test
