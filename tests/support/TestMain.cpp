#include <gtest/gtest.h>

#include "platform/engine/Process.h"

namespace {

// Each test starts from a freshly reset process, as if the program had just launched.
class ResetBeforeEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { platform::engine::Process::Reset(); }
    void OnTestEnd(const testing::TestInfo&) override { platform::engine::Process::Reset(); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    return RUN_ALL_TESTS();
}
