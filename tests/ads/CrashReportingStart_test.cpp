// Crash reporting at launch: started only when the dependency check answers "available".

#include "ads/CrashReportingStart.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/ads/CrashReporting.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Trace.h"

namespace crash_reporting_start_test {

namespace {

using platform::ads::CrashReporting;
using platform::ads::DependencyStatus;
using platform::engine::FrameLoop;
using platform::engine::LogLevel;

TEST(CrashReportingStartTest, StartsOnlyWhenTheDependenciesAreAvailable) {
    struct Case {
        DependencyStatus status;
        bool started;
        // Null for the row in which reporting starts; otherwise the full error line, which ends
        // with the name of the status.
        const char* error;
    };
    const Case cases[] = {
        {DependencyStatus::Available, true, nullptr},
        {DependencyStatus::UnavailableMissing, false,
         "Could not resolve all crash-reporting dependencies: UnavailableMissing"},
        {DependencyStatus::UnavailableUpdateRequired, false,
         "Could not resolve all crash-reporting dependencies: UnavailableUpdateRequired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(platform::ads::ToString(c.status)));
        platform::engine::Process::Reset();
        // Set after the reset and before the component is created, so the dependency check that
        // the component begins finds the status of this row.
        CrashReporting::SetDependencyStatus(c.status);
        platform::engine::LogCapture log;
        platform::engine::GameObject::Create("CrashReporting")->AddComponent<CrashReportingStart>();
        FrameLoop::Step();
        EXPECT_FALSE(CrashReporting::started()) << "the answer comes in a later frame";
        // Two more frames bring the answer of the check. Until then reporting must not count as
        // started, even in the Available row.
        FrameLoop::Step(2);
        EXPECT_EQ(CrashReporting::started(), c.started);
        if (c.error != nullptr) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        } else {
            EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
            // Comparing the whole list shows that the start happened exactly once, and the empty
            // error list that nothing was reported beside it.
            EXPECT_EQ(platform::engine::Trace::Details("crash"),
                      std::vector<std::string>{"started"});
        }
    }
}

}  // namespace

}  // namespace crash_reporting_start_test
