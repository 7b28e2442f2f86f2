/*
 * Checks what BattleLayout::Parse accepts and the exact error text it gives for a refused layout.
 * Both tests are tables: a small valid layout gets one piece of JSON spliced in, and a case with
 * an empty error text expects success while the others expect no layout and that message. The
 * messages start with the path of the offending member, so each case breaks one thing and names
 * where it is.
 */
#include "battle/BattleLayout.h"

#include <string>

#include <gtest/gtest.h>

namespace battle_layout_test {

namespace {

// A smallest layout with one gate block, and a switch section put in by each case.
std::string WithSwitches(const std::string& switches) {
    // The case's text goes in unchecked as the value of "switches", so a case can also supply a
    // value of the wrong kind, such as an object in place of the array.
    return R"({"scene": "S", "blocks": [{"name": "Gate", "position": [0, 1, 5], "size": [4, 2, 1]}],
               "playerStarts": [{"name": "P", "position": [0, 0, 0]}],
               "enemySpawns": [{"name": "E", "position": [0, 0, 10]}],
               "switches": )" +
           switches + "}";
}

TEST(BattleLayoutTest, ASwitchOpensNamedBlocksAndANameWithoutABlockIsRefused) {
    struct Case {
        const char* switches;
        const char* error;  // empty: accepted
    };
    // In order: a good switch, a target that names no block, a missing list of targets, a position
    // with two numbers and an object where an array belongs. The index in "switches[0]" counts
    // from zero.
    const Case cases[] = {
        {R"([{"name": "Sw", "position": [1, 1, 1], "size": [1, 2, 1], "targets": ["Gate"]}])", ""},
        {R"([{"name": "Sw", "position": [1, 1, 1], "size": [1, 2, 1], "targets": ["Door"]}])",
         "switches[0].targets: no block named \"Door\""},
        {R"([{"name": "Sw", "position": [1, 1, 1], "size": [1, 2, 1]}])",
         "switches[0]: missing \"targets\""},
        {R"([{"name": "Sw", "position": [1, 1], "size": [1, 2, 1], "targets": []}])",
         "switches[0].position: expected [x, y, z]"},
        {R"({"name": "Sw"})", "switches: expected an array"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto layout = BattleLayout::Parse(WithSwitches(c.switches), error);
        if (std::string(c.error).empty()) {
            // The layout must be asserted before it is read below; the parser's own message is
            // printed if it was refused.
            ASSERT_TRUE(layout.has_value()) << error;
            ASSERT_EQ(layout->switches.size(), 1u);
            EXPECT_EQ(layout->switches[0].targets, std::vector<std::string>{"Gate"});
            EXPECT_FALSE(layout->switches[0].active);  // a switch opens by default
        } else {
            EXPECT_FALSE(layout.has_value()) << c.switches;
            EXPECT_EQ(error, c.error);
        }
    }
}

// A map's look: each member is checked, so a typo in a level's file is named, not ignored.
TEST(BattleLayoutTest, ALooksLightFogAndTexturesAreCheckedMemberByMember) {
    // This JSON is left open after "look": the loop adds the case's value and the closing brace.
    const std::string layout =
        R"({"scene": "S", "playerStarts": [{"name": "P", "position": [0, 0, 0]}],
        "enemySpawns": [{"name": "E", "position": [0, 0, 10]}], "look": )";
    struct Case {
        const char* look;
        const char* error;  // empty: accepted
    };
    // Beside wrong values, such as a colour part of 1.5 or a fog that ends at 20 after starting at
    // 50, the table has names the parser does not know. "Walls" and "sunColour" must be refused,
    // since skipping them would leave the map without the intended look and no hint why.
    const Case cases[] = {
        {R"({"fogColor": [0.2, 0.3, 0.4], "fogStart": 10, "fogEnd": 60,
             "textures": {"Wall": "Assets/Art/Textures/wall_brick.png"}})",
         ""},
        {R"({"textures": {"Walls": "a.png"}})", "look.textures.Walls: unknown surface"},
        {R"({"textures": {"Wall": ""}})", "look.textures.Wall: expected a texture address"},
        {R"({"fogColor": [1.5, 0, 0]})", "look.fogColor: colour parts are numbers from 0 to 1"},
        {R"({"fogStart": 50, "fogEnd": 20})", "look.fogEnd: must lie beyond fogStart"},
        {R"({"lightDirection": [0, 0, 0]})", "look.lightDirection: must not be zero"},
        {R"({"sunColour": [1, 1, 1]})", "look.sunColour: unknown member"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto parsed = BattleLayout::Parse(layout + c.look + "}", error);
        if (std::string(c.error).empty()) {
            // Both the layout and its look are optional values, so both are asserted before the
            // look is read.
            ASSERT_TRUE(parsed && parsed->look) << error;
            // The case gives three colour parts; the fourth, at index 3, is filled in as 1.
            EXPECT_EQ(parsed->look->fogColor->at(3), 1.0f);  // opaque unless given
            EXPECT_EQ(parsed->look->fogEnd, 60.0f);
            // A member that was not given stays unset instead of taking a default here, so later
            // code can tell the two apart.
            EXPECT_FALSE(parsed->look->lightDirection.has_value());
            ASSERT_EQ(parsed->look->textures.size(), 1u);
            EXPECT_EQ(parsed->look->textures[0].first, "Wall");
        } else {
            EXPECT_FALSE(parsed.has_value()) << c.look;
            EXPECT_EQ(error, c.error);
        }
    }
}

}  // namespace

}  // namespace battle_layout_test
