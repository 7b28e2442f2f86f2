/*
 * Checks where the battle HUD's boxes fall on the 1280x720 stage, which button a tap meets and
 * what is drawn for several kinds of element. The tests build small trees of game objects;
 * HudLayout turns them into stage boxes, and HudDrawer draws them into a RecordingRenderer whose
 * quads and texts are then searched by position or wording. Some drawing tests take the box to
 * search for from HudLayout, so they rest on the layout being right. The tree must be complete
 * before DrawFrame, since a frame records the objects as they stand.
 */
#include <gtest/gtest.h>

#include "HudDrawer.h"
#include "HudLayout.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/render/RecordingRenderer.h"
#include "platform/touch/TouchButton.h"

namespace hud_drawer_test {

namespace {

using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::render::Rect;
using platform::render::RecordingRenderer;
namespace eui = platform::engine::ui;

// Creates an object whose centre lies at the given offset from its parent's centre, y up, as long
// as no other pivot is set. A null parent measures from the middle of the stage.
GameObject* Place(const char* name, GameObject* parent, Vector2 at, Vector2 size) {
    GameObject* object = GameObject::Create(name, parent);
    object->AddComponent<eui::RectTransform>(at, size);
    return object;
}

void ExpectRect(const Rect& found, const Rect& expected) {
    EXPECT_NEAR(found.x, expected.x, 0.01f);
    EXPECT_NEAR(found.y, expected.y, 0.01f);
    EXPECT_NEAR(found.width, expected.width, 0.01f);
    EXPECT_NEAR(found.height, expected.height, 0.01f);
}

// The engine's canvas has its origin in the middle, y up; the stage's is top-left, y down.
TEST(HudLayoutTest, BoxesNestFromTheMiddleOfTheirParentWithYUp) {
    GameObject* hud = Place("Hud", nullptr, {0, 0}, {1280, 720});
    GameObject* bar = Place("Bar", hud, {-460, -320}, {300, 30});
    GameObject* mark = Place("Mark", bar, {30, 10}, {20, 10});
    GameObject* group = GameObject::Create("Group", hud);  // no rectangle: its parent's box
    GameObject* inGroup = Place("InGroup", group, {0, 320}, {160, 60});
    GameObject* scaled = Place("Scaled", hud, {100, 0}, {50, 40});
    scaled->transform().SetLocalScale({2.0f, 0.5f, 1.0f});
    GameObject* pivoted = Place("Pivoted", hud, {0, 0}, {100, 100});
    pivoted->GetComponent<eui::RectTransform>()->SetPivot({0.0f, 1.0f});  // its top-left

    // Bar, for example: its centre is at 640 - 460 = 180 and 360 + 320 = 680, so a 300x30 box
    // starts at 30, 665. Mark counts from that centre: 210, 670 and a 20x10 box at 200, 665.
    // Scaled becomes 100x20 about its own centre, and Pivoted has its top-left corner, not its
    // centre, at 640, 360.
    const struct {
        GameObject* object;
        Rect box;
    } cases[] = {
        {hud, {0, 0, 1280, 720}},
        {bar, {30, 665, 300, 30}},
        {mark, {200, 665, 20, 10}},
        {group, {0, 0, 1280, 720}},
        {inGroup, {560, 10, 160, 60}},
        {scaled, {690, 350, 100, 20}},
        {pivoted, {640, 360, 100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object->name());
        ExpectRect(window::HudLayout::StageBox(*c.object), c.box);
    }
}

// The weapon chooser's entries, all placed at the group's middle, are shown side by side.
TEST(HudLayoutTest, AGridGroupLaysItsActiveChildrenOutInRows) {
    // Entries sit 20 apart and the block is centred. Four take 4 * 200 + 3 * 20 = 860, so the row
    // starts at 640 - 430 = 210; a fifth would need 1080, past the group's 1000. Two rows take
    // 340, so they start at 360 - 170 = 190 and at 370.
    GameObject* group = Place(window::HudLayout::kGridGroup, nullptr, {0, 0}, {1000, 500});
    GameObject* items[6];
    for (GameObject*& item : items) {
        item = Place("Item", group, {0, 0}, {200, 160});
    }
    // A child of an entry must follow it to its place in the grid: the first entry's centre
    // becomes 310, 270, so this box centres on 310, 320 and starts at 220, 305.
    GameObject* inner = Place("Inner", items[0], {0, -50}, {180, 30});
    items[1]->SetActive(false);

    // Five active: four fit in a row of the 1000-wide group, the fifth starts a second row.
    const struct {
        GameObject* object;
        Rect box;
    } cases[] = {
        {items[0], {210, 190, 200, 160}}, {items[2], {430, 190, 200, 160}},
        {items[3], {650, 190, 200, 160}}, {items[4], {870, 190, 200, 160}},
        {items[5], {210, 370, 200, 160}}, {inner, {220, 305, 180, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        ExpectRect(window::HudLayout::StageBox(*c.object), c.box);
    }
    // One entry alone sits in the middle.
    for (GameObject* item : items) {
        item->SetActive(item == items[3]);
    }
    ExpectRect(window::HudLayout::StageBox(*items[3]), {540, 280, 200, 160});
}

TEST(HudLayoutTest, TouchAreasAreScreenPixelsFromTheBottomLeft) {
    platform::engine::Screen::SetResolution(2560, 1440, false);
    // A screen of twice the stage's size halves the lengths, and y is measured from the top to the
    // area's upper edge: (1440 - 120 - 600) / 2 = 360.
    ExpectRect(window::HudLayout::TouchArea({120, 120, 600, 600}), {60, 360, 300, 300});
    ExpectRect(window::HudLayout::TouchArea({2200, 240, 280, 280}), {1100, 460, 140, 140});
}

TEST(HudLayoutTest, ATapFindsTheTopmostButtonThatTakesTaps) {
    GameObject* hud = Place("Hud", nullptr, {0, 0}, {1280, 720});
    GameObject* under = Place("Under", hud, {0, 0}, {200, 200});
    auto* underButton = under->AddComponent<eui::Button>();
    GameObject* over = Place("Over", hud, {50, 0}, {200, 200});
    auto* overButton = over->AddComponent<eui::Button>();
    GameObject* hidden = Place("Hidden", hud, {-50, 0}, {100, 100});
    hidden->AddComponent<eui::Button>();
    hidden->SetActive(false);

    // Over spans x 590 to 790 and Under 540 to 740, so 600 lies in both and 560 in Under alone.
    // Hidden covers both points and is the last sibling, but it is inactive and must be passed
    // over.
    EXPECT_EQ(window::HudLayout::ButtonAt({600, 360}), overButton) << "the later sibling is on top";
    EXPECT_EQ(window::HudLayout::ButtonAt({560, 360}), underButton) << "only the one below";
    EXPECT_EQ(window::HudLayout::ButtonAt({100, 100}), nullptr) << "nothing there";
    overButton->SetInteractable(false);
    EXPECT_EQ(window::HudLayout::ButtonAt({600, 360}), underButton) << "a button that takes none";
    // Over still takes no taps here, so blocking Under's group leaves the point without a button.
    under->AddComponent<eui::CanvasGroup>()->SetInteractable(false);
    EXPECT_EQ(window::HudLayout::ButtonAt({600, 360}), nullptr) << "a group that blocks taps";
}

class HudDrawerTest : public testing::Test {
protected:
    void DrawFrame() {
        renderer_.BeginFrame(1280, 720, platform::engine::Color::clear());
        drawer_.Draw();
        renderer_.EndFrame();
    }
    // Quads whose bounds are `box`.
    std::vector<const RecordingRenderer::DrawnQuad*> QuadsAt(const Rect& box) const {
        std::vector<const RecordingRenderer::DrawnQuad*> found;
        for (const auto& quad : renderer_.quads()) {
            const Rect b = quad.Bounds();
            if (std::abs(b.x - box.x) < 0.5f && std::abs(b.y - box.y) < 0.5f &&
                std::abs(b.width - box.width) < 0.5f && std::abs(b.height - box.height) < 0.5f) {
                // The pointers reach into the renderer's own record, so use them before drawing
                // another frame.
                found.push_back(&quad);
            }
        }
        return found;
    }
    const RecordingRenderer::DrawnText* TextOf(const std::string& text) const {
        for (const auto& t : renderer_.texts()) {
            if (t.text == text) {
                return &t;
            }
        }
        return nullptr;
    }

    // Declared before the drawer, which is built from it: members are constructed in this order
    // and destroyed in reverse.
    RecordingRenderer renderer_;
    window::HudDrawer drawer_{renderer_};
};

TEST_F(HudDrawerTest, TheHealthBarFillsAsFarAsItsAmountOverItsBackground) {
    GameObject* hud = Place("Hud", nullptr, {0, 0}, {1280, 720});
    GameObject* back = Place("HpBarBg", hud, {-460, -320}, {300, 30});
    back->AddComponent<eui::Image>("hp_bg");
    GameObject* fill = Place("Image_HpBar", back, {0, 0}, {300, 30});
    fill->AddComponent<eui::Image>("hp_fill")->SetFillAmount(0.25f);
    DrawFrame();
    ASSERT_EQ(QuadsAt({30, 665, 300, 30}).size(), 1u);
    // A quarter of 300 is 75, and the left edge stays at 30, so the bar fills from the left.
    ASSERT_EQ(QuadsAt({30, 665, 75, 30}).size(), 1u);
    // Both pointers lead into one list kept in drawing order, so the lower address was drawn
    // first.
    EXPECT_LT(QuadsAt({30, 665, 300, 30})[0], QuadsAt({30, 665, 75, 30})[0])
        << "the fill is drawn after, over the background";
}

TEST_F(HudDrawerTest, WhatIsInactiveDisabledOrFadedOutIsNotDrawn) {
    GameObject* hud = Place("Hud", nullptr, {0, 0}, {1280, 720});
    const struct {
        const char* name;
        void (*hide)(GameObject&);
    } cases[] = {
        {"inactive", [](GameObject& o) { o.SetActive(false); }},
        {"disabled image", [](GameObject& o) { o.GetComponent<eui::Image>()->SetEnabled(false); }},
        {"group at zero", [](GameObject& o) { o.AddComponent<eui::CanvasGroup>()->SetAlpha(0); }},
        {"clear tint",
         [](GameObject& o) { o.GetComponent<eui::Image>()->SetColor({1, 1, 1, 0}); }},
    };
    float x = -500;
    std::vector<std::pair<const char*, Rect>> hidden;
    for (const auto& c : cases) {
        // Steps of 200 keep these 80-wide boxes apart, so a quad found at one cannot belong to
        // another.
        GameObject* object = Place(c.name, hud, {x, 0}, {80, 80});
        object->AddComponent<eui::Image>("revive_bg");
        GameObject* child = Place("Child", object, {0, 0}, {40, 40});
        child->AddComponent<eui::Image>("revive_bg");
        c.hide(*object);
        hidden.emplace_back(c.name, window::HudLayout::StageBox(*object));
        x += 200;
    }
    GameObject* half = Place("Half", hud, {x, 0}, {80, 80});
    half->AddComponent<eui::CanvasGroup>()->SetAlpha(0.5f);
    GameObject* halfChild = Place("Child", half, {0, 0}, {40, 40});
    halfChild->AddComponent<eui::Image>("revive_bg");

    DrawFrame();
    for (const auto& [name, box] : hidden) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QuadsAt(box).empty());
    }
    const auto faded = QuadsAt(window::HudLayout::StageBox(*halfChild));
    ASSERT_EQ(faded.size(), 1u) << "the group fades its children";
    // The group's 0.5 multiplies the picture's own 0.55, which gives 0.275.
    EXPECT_NEAR(faded[0]->color.a, 0.55f * 0.5f, 0.01f);
}

TEST_F(HudDrawerTest, ButtonsShowTheirFaceAndALabelOnlyWhenTheyHaveNoneOfTheirOwn) {
    GameObject* hud = Place("Hud", nullptr, {0, 0}, {1280, 720});
    GameObject* grenade = Place("Button_Grenade", hud, {380, -120}, {90, 90});
    // An image without a sprite still gets a face when it belongs to a button, unlike the holder
    // below.
    grenade->AddComponent<eui::Image>();
    grenade->AddComponent<eui::Button>();
    Place("Text_GrenadeNum", grenade, {30, -30}, {60, 30})->AddComponent<eui::Text>("2");
    GameObject* revive = Place("Button_RevivalVideo", hud, {0, -160}, {260, 90});
    revive->AddComponent<eui::Image>();
    revive->AddComponent<eui::Button>();
    Place("Text_RevivalVideo", revive, {0, 0}, {240, 60})->AddComponent<eui::Text>("REVIVE");
    GameObject* holder = Place("Image_Weapon", hud, {0, 200}, {200, 120});
    holder->AddComponent<eui::Image>();  // no sprite, no button: a picture still to come

    DrawFrame();
    EXPECT_EQ(QuadsAt(window::HudLayout::StageBox(*grenade)).size(), 1u);
    EXPECT_NE(TextOf("Grenade"), nullptr) << "a count in the corner is no label";
    EXPECT_NE(TextOf("2"), nullptr);
    EXPECT_NE(TextOf("REVIVE"), nullptr);
    EXPECT_EQ(TextOf("RevivalVideo"), nullptr);
    EXPECT_EQ(TextOf("Revival Video"), nullptr);
    EXPECT_TRUE(QuadsAt(window::HudLayout::StageBox(*holder)).empty());
}

TEST_F(HudDrawerTest, TouchButtonsAreDrawnAtTheirAreasBrighterWhileHeld) {
    platform::engine::Screen::SetResolution(1280, 720, false);
    GameObject* fire = GameObject::Create("Fire");
    fire->AddComponent<platform::touch::TouchButton>(platform::touch::TouchRect{1100, 120, 140, 140});
    DrawFrame();
    const Rect area{1100, 460, 140, 140};
    const auto idle = QuadsAt(area);
    ASSERT_FALSE(idle.empty());
    const float idleAlpha = idle[0]->color.a;
    ASSERT_NE(TextOf("Fire"), nullptr);

    // The point is the middle of the button's area, in screen pixels from the bottom left. The
    // step after it lets the button see the finger before the frame is drawn.
    platform::engine::Input::BeginTouch(3, {1170, 190});
    platform::engine::FrameLoop::Step();
    DrawFrame();
    const auto held = QuadsAt(area);
    ASSERT_FALSE(held.empty());
    EXPECT_GT(held[0]->color.a, idleAlpha);
    // Touches are shared static state, so the finger is lifted before the next test.
    platform::engine::Input::EndTouch(3);
}

}  // namespace

}  // namespace hud_drawer_test
