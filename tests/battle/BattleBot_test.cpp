#include <string>

#include <gtest/gtest.h>

#include "battle/BattleRun.h"
#include "tests/battle/BattleTestSupport.h"

#include "platform/engine/Process.h"

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

// The aiming bot clears level 1 of every map; standing still runs the clock out.
TEST(BattleBotTest, AimingBotWinsLevelOneOnEveryMapAndStandingStillTimesOut) {
    for (const char* map :
         {"ChooseMapBtn1", "ChooseMapBtn2", "ChooseMapBtn3", "ChooseMapBtn4", "ChooseMapBtn5"}) {
        for (const char* bot : {"aim", "idle"}) {
            SCOPED_TRACE(std::string(map) + " " + bot);
            platform::engine::Process::Reset();
            battletest::PrepareBattles();
            BattleRun::Setup setup;
            setup.map = map;
            setup.level = 1;
            setup.bot = bot;
            const BattleRun::Result r = BattleRun::Play(setup);
            const std::string trace = Joined(r.trace);
            SCOPED_TRACE(r.Line() + "\n" + trace);
            ASSERT_TRUE(r.finished);
            if (std::string(bot) == "aim") {
                EXPECT_TRUE(r.success);
                EXPECT_EQ(r.kills, 3);
                EXPECT_EQ(r.coins, 600);
                EXPECT_NE(trace.find("battle: wave of 3"), std::string::npos);
            } else {
                EXPECT_FALSE(r.success);
                EXPECT_EQ(r.kills, 0);
                EXPECT_EQ(r.coins, 0);
                EXPECT_NE(trace.find("battle: lost with 0 kills, 0 s left"), std::string::npos);
                EXPECT_EQ(trace.find("player: died"), std::string::npos);
            }
        }
    }
}

}  // namespace
