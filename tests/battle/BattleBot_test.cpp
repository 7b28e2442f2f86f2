/*
 * Plays whole battles with a scripted player and checks the result together with the battle's text
 * trace. Each play starts from a reset process with the game's content registered again, then
 * hands a map, level and bot to BattleRun::Play, which returns the kills, coins and trace lines.
 * One test compares an aiming bot with an idle one; the other plays the same seed twice and
 * expects the same trace.
 */
#include <string>

#include <gtest/gtest.h>

#include "battle/BattleRun.h"
#include "tests/battle/BattleTestSupport.h"

#include "platform/engine/Process.h"
#include "platform/engine/Random.h"

namespace battle_bot_test {

namespace {

// Puts the trace into one string, so that a phrase can be looked for with a single find and a
// failed check prints the whole battle.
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
            // The reset has to come before the preparation, which registers content, components
            // and scenes for the battle that follows.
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
                // Level 1 has three enemies at 200 coins each, hence 600.
                EXPECT_EQ(r.kills, 3);
                EXPECT_EQ(r.coins, 600);
                EXPECT_NE(trace.find("battle: wave of 3"), std::string::npos);
            } else {
                EXPECT_FALSE(r.success);
                EXPECT_EQ(r.kills, 0);
                EXPECT_EQ(r.coins, 0);
                // The loss must come from the clock: the trace shows no seconds left, and the next
                // check makes sure that the player did not die first.
                EXPECT_NE(trace.find("battle: lost with 0 kills, 0 s left"), std::string::npos);
                EXPECT_EQ(trace.find("player: died"), std::string::npos);
            }
        }
    }
}

// Level 5: waves, then the boss as the very last enemy, then the finish; a seed replays the
// same battle.
TEST(BattleBotTest, LevelFiveTraceShowsWavesTheBossAndTheFinishAndASeedReplaysIt) {
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
        platform::engine::Process::Reset();
        battletest::PrepareBattles();
        // Seeding comes after the reset and preparation, right before the battle, so both runs
        // draw the same random numbers from the same starting point.
        platform::engine::Random::InitState(4242);
        BattleRun::Setup setup;
        setup.map = "ChooseMapBtn2";
        setup.level = 5;
        const BattleRun::Result r = BattleRun::Play(setup);
        SCOPED_TRACE(r.Line() + "\n" + Joined(r.trace));
        ASSERT_TRUE(r.finished);
        EXPECT_TRUE(r.success);
        EXPECT_EQ(r.kills, 6);
        // At level 5 a kill pays 210, so six kills give 1260, the same sum the last trace line
        // must name.
        EXPECT_EQ(r.coins, 6 * 210);
        std::vector<std::string> waves, bosses;
        for (const std::string& line : r.trace) {
            // rfind with position 0 can match only at the start of the line, which makes it a
            // prefix test.
            if (line.rfind("battle: wave of", 0) == 0) {
                waves.push_back(line);
            } else if (line.rfind("battle: boss", 0) == 0) {
                bosses.push_back(line);
            }
        }
        // Six enemies with a wave size of five: the first wave places 5 of 6, and the last one is
        // a single replacement that completes 6 of 6.
        EXPECT_EQ(waves.front(), "battle: wave of 5, placed 5/6");
        EXPECT_EQ(waves.back(), "battle: wave of 1, placed 6/6");
        ASSERT_EQ(bosses.size(), 1u);
        EXPECT_EQ(r.trace.back(), "battle: finish success, reward 1260");
        if (run == 0) {
            first = r.trace;
        } else {
            EXPECT_EQ(r.trace, first);
        }
    }
}

}  // namespace

}  // namespace battle_bot_test
