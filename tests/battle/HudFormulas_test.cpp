/*
 * Checks the static helpers that turn battle numbers into HUD texts, bar fills and axis values,
 * plus the settlement's chapter title and choice of trial weapons. They are called directly with
 * plain values, so no scene, screen or frame loop is needed. Tables hold ordinary inputs next to
 * the borders where rounding, clamping or a fallback sets in.
 */
#include <string>

#include <gtest/gtest.h>

#include "battle/ChangeControlMotion.h"
#include "battle/GameOverMediator.h"
#include "battle/InputControl.h"
#include "battle/NameTips.h"
#include "battle/ShowFps.h"
#include "battle/SimpleHUD.h"
#include "save/WeaponItem.h"

namespace hud_formulas_test {

using platform::engine::Vector2;

namespace {

// Minutes are the whole sixties and seconds the remainder, so 61 gives 01:01. There is no hour
// field: 6000 seconds become 100:00, with the minutes growing to three digits. Negative time reads
// as 00:00.
TEST(HudFormulas, ClockShowsMinutesAndSecondsWithAtLeastTwoDigitsEach) {
    const std::pair<int, const char*> cases[] = {{90, "01:30"},  {60, "01:00"},   {59, "00:59"},
                                                 {0, "00:00"},   {-5, "00:00"},   {9, "00:09"},
                                                 {600, "10:00"}, {5999, "99:59"}, {6000, "100:00"},
                                                 {61, "01:01"},  {3599, "59:59"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(SimpleHUD::ClockText(seconds), text) << seconds;
    }
}

TEST(HudFormulas, AmmunitionHealthAndCounts) {
    EXPECT_EQ(SimpleHUD::AmmoText(true, 30, 120), "30/120");
    // With the flag off, the counts passed in are ignored and both sides read 0.
    EXPECT_EQ(SimpleHUD::AmmoText(false, 30, 120), "0/0");
    EXPECT_FLOAT_EQ(SimpleHUD::HealthFill(75, 100), 0.75f);
    EXPECT_FLOAT_EQ(SimpleHUD::HealthFill(-20, 100), 0.0f);
    // A maximum of 0 must give an empty bar instead of a division by zero.
    EXPECT_FLOAT_EQ(SimpleHUD::HealthFill(50, 0), 0.0f);
    EXPECT_EQ(ChangeControlMotion::CountText(3), "3");
    EXPECT_EQ(ChangeControlMotion::CountText(0), "0");
    EXPECT_EQ(ChangeControlMotion::CountText(-2), "0");
    EXPECT_EQ(ShowFps::FpsText(59.876f), "FPS:59.88");
}

// The percentage is rounded to a whole number, so 2 of 3 reads 67%. A result that rounds to zero,
// such as 0.5 of 200 (0.25%), loses its digit altogether, and negative health reads the same.
// Nothing caps the top: 300 of 200 shows 150%.
TEST(HudFormulas, EnemyHealthLabel) {
    const struct {
        float hp, max;
        const char* text;
    } cases[] = {{75, 100, "HP: 75%"},  {100, 100, "HP: 100%"}, {1, 3, "HP: 33%"},
                 {2, 3, "HP: 67%"},     {0.5f, 200, "HP: %"},   {-10, 100, "HP: %"},
                 {125, 250, "HP: 50%"}, {300, 200, "HP: 150%"}};
    for (const auto& c : cases) {
        EXPECT_EQ(NameTips::HealthText(c.hp, c.max), c.text) << c.hp << "/" << c.max;
    }
}

TEST(HudFormulas, RadialDeadZoneKeepsDirectionAndRescalesLength) {
    const struct {
        Vector2 in;
        Vector2 out;
    } cases[] = {
        {{0.1f, 0.0f}, {0, 0}},         // 10 % of the range moves nothing
        {{0.1f, 0.1f}, {0, 0}},         // length 0.141
        {{0.0f, 0.2f}, {0, 0}},         // exactly the dead zone
        {{1.0f, 0.0f}, {1, 0}},         // full push stays full
        {{0.0f, -0.6f}, {0, -0.5f}},    // (0.6 - 0.2) / 0.8
        {{0.6f, 0.8f}, {0.6f, 0.8f}},   // length 1
        {{0.3f, 0.4f}, {0.225f, 0.3f}}  // length 0.5 -> 0.375
    };
    for (const auto& c : cases) {
        const Vector2 out = InputControl::ApplyDeadZone(c.in, 0.2f);
        EXPECT_NEAR(out.x, c.out.x, 1e-5) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(out.y, c.out.y, 1e-5) << c.in.x << "," << c.in.y;
    }
}

// Stick and button are added, scaled by 3 and held within -3 to 3. Half a push plus a button would
// be 4.5 and stops at 3, while -0.25 + 1 = 0.75 gives 2.25. Opposite full inputs cancel to 0.
TEST(HudFormulas, MoveAxesAreClampedToThreeWithButtonsAddingUpToTheSameClamp) {
    const struct {
        float stick, button, out;
    } cases[] = {{1, 0, 3},    {0.5f, 0, 1.5f}, {0, 1, 3},          {0.5f, 1, 3},
                 {-1, -1, -3}, {1, -1, 0},      {-0.25f, 1, 2.25f}, {0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(InputControl::MoveAxis(c.stick, c.button, 3.0f), c.out)
            << c.stick << " + " << c.button;
    }
    // The first flag is the negative direction and the second the positive one; holding both
    // cancels out.
    EXPECT_EQ(InputControl::ButtonAxis(true, false), -1.0f);
    EXPECT_EQ(InputControl::ButtonAxis(false, true), 1.0f);
    EXPECT_EQ(InputControl::ButtonAxis(true, true), 0.0f);
    EXPECT_EQ(InputControl::ButtonAxis(false, false), 0.0f);
}

// The axis is multiplied by sensitivity + 0.5, so the lowest setting halves the look speed rather
// than stopping it. An axis value of 1 exposes the bare factor.
TEST(HudFormulas, LookSensitivityFactor) {
    const std::pair<float, float> cases[] = {
        {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 1.5f}, {0.25f, 0.75f}};
    for (const auto& [sensitivity, factor] : cases) {
        EXPECT_FLOAT_EQ(InputControl::LookFactor(1.0f, sensitivity), factor) << sensitivity;
    }
    EXPECT_FLOAT_EQ(InputControl::LookFactor(2.0f, 0.5f), 2.0f);
}

TEST(SettlementFormulas, ChapterTitleAndTrialCandidates) {
    EXPECT_EQ(GameOverMediator::ChapterTitle("ChooseMapBtn3", 12), "CHAPTER 3-12");
    EXPECT_EQ(GameOverMediator::ChapterTitle("ChooseMapBtn1", 40), "CHAPTER 1-40");

    auto weapon = [](bool owned, bool trial) {
        WeaponItem item;
        item.owned = owned;
        item.isCanTryWeapon = trial;
        return item;
    };
    // Index 0 and 1 never count, even when trial weapons.
    std::vector<WeaponItem> catalogue = {weapon(false, true),  weapon(false, true),
                                         weapon(false, true),  weapon(true, true),
                                         weapon(false, false), weapon(false, true)};
    // Index 3 is left out because it is owned and index 4 because it is no trial weapon.
    EXPECT_EQ(GameOverMediator::TrialCandidates(catalogue), (std::vector<int>{2, 5}));
    catalogue[2].owned = true;
    catalogue[5].owned = true;
    EXPECT_EQ(GameOverMediator::TrialCandidates(catalogue), (std::vector<int>{3}))
        << "index 3 is the fallback, owned or not";
    // Three entries leave no index 3 to fall back on, and index 2 is still owned, so the result
    // must be empty rather than point past the end.
    catalogue.resize(3);
    EXPECT_TRUE(GameOverMediator::TrialCandidates(catalogue).empty());
}

}  // namespace

}  // namespace hud_formulas_test
