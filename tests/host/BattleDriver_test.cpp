// The battle commands of scenario scripts: what they accept, and what they report when the
// battle is not there.

#include "hosts/headless/BattleDriver.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "hosts/headless/ScenarioError.h"
#include "hosts/headless/ScenarioScript.h"

namespace battle_driver_test {

namespace {

using headless::ScenarioCommand;
using headless::ScenarioScript;

// Checks which field each argument lands in: the name in subject, then up to three numbers in the
// order they were written.
TEST(BattleCommands, ReadTheirArguments) {
    const ScenarioCommand stick = ScenarioScript::ParseLine("joystick moveJoystick 0.5 -1");
    EXPECT_EQ(stick.kind, ScenarioCommand::Kind::Joystick);
    // The stick keeps its signs, and -1 is still within its range.
    EXPECT_EQ(stick.subject, "moveJoystick");
    EXPECT_DOUBLE_EQ(stick.number, 0.5);
    EXPECT_DOUBLE_EQ(stick.number2, -1.0);
    const ScenarioCommand look = ScenarioScript::ParseLine("look rotatePad 120 -40 6");
    EXPECT_DOUBLE_EQ(look.number3, 6.0);
    // Without an argument, the limit falls back to 300.
    EXPECT_EQ(ScenarioScript::ParseLine("until-battle-end").number, 300.0);
    EXPECT_EQ(ScenarioScript::ParseLine("until-battle-end 45").number, 45.0);
    // "on" is the aim bot, as it always was; a profile plays with a player's hands.
    for (const auto& [line, profile] : {std::pair<const char*, const char*>{"bot on", "aim"},
                                        {"bot aim", "aim"},
                                        {"bot casual", "casual"},
                                        {"bot skilled", "skilled"},
                                        {"bot idle", "idle"},
                                        {"bot off", "off"}}) {
        // "on" is already turned into "aim" by the parser, so whatever runs the command sees only
        // profile names or "off".
        EXPECT_EQ(ScenarioScript::ParseLine(line).value, profile) << line;
    }
    EXPECT_EQ(ScenarioScript::ParseLine("expect-ui-text Text_Clock 01:30").value, "01:30");
    // Quotes let a text with a space count as one argument, and they are not part of the value.
    EXPECT_EQ(ScenarioScript::ParseLine("expect-ui-text Text_GunName \"Hornet SMG\"").value,
              "Hornet SMG");
}

// Covers a stick pushed past 1, a missing second axis, a look whose third number is 0, an unknown
// bot, a surplus word, a negative limit, and commands without the name they need.
TEST(BattleCommands, RefuseBadArguments) {
    const char* const lines[] = {"joystick moveJoystick 1.5 0",
                                 "joystick moveJoystick 0",
                                 "look rotatePad 10 10 0",
                                 "bot maybe",
                                 "bot casual skilled",
                                 "touch",
                                 "press Fire Zoom",
                                 "until-battle-end -3",
                                 "click"};
    for (const char* line : lines) {
        EXPECT_THROW(ScenarioScript::ParseLine(line), headless::ScenarioError) << line;
    }
}

// Uses no booted game, so there is no battle and no control to find. Each command has to answer
// with a ScenarioError, which a script can report.
TEST(BattleCommands, ReportWhatIsMissingOutsideABattle) {
    try {
        headless::BattleDriver::Touch("Fire");
        ADD_FAILURE() << "no control to touch";
    } catch (const headless::ScenarioError& error) {
        // The message has to name the control that was looked for, so that a misspelt name in a
        // script can be spotted.
        EXPECT_NE(std::string(error.what()).find("touch control named \"Fire\""),
                  std::string::npos);
    }
    EXPECT_THROW(headless::BattleDriver::Release("Fire"), headless::ScenarioError);
    EXPECT_THROW(headless::BattleDriver::Click("Button_Nowhere"), headless::ScenarioError);
    // Waiting for the end of a battle that never began is an error too, not a success.
    EXPECT_THROW(headless::BattleDriver::UntilBattleEnd(1.0), headless::ScenarioError);
}

}  // namespace

}  // namespace battle_driver_test
