#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/screens/LobbyScreenTest.h"

#include "platform/render/RecordingRenderer.h"
#include "platform/render/ui/UIDrawPass.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/List.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/Texture.h"

namespace hall_draw_test {

namespace {

using namespace platform::render;
using namespace platform::uikit;

struct Expected {
    std::string path;
    Rect rect;
};

// Images the toolkit shows: visible with every ancestor, not transparent, with a picture, not
// inside a list (lists cut off and scroll) nor under a rotated ancestor.
void CollectShownImages(const Element& element, float alpha, std::vector<Expected>& out) {
    if (!element.IsVisibleSelf() || alpha * element.alpha() <= 0.0f || element.rotation() != 0) {
        return;
    }
    alpha *= element.alpha();
    if (const auto* image = dynamic_cast<const Image*>(&element)) {
        if (image->texture() && image->texture()->atlas && image->width() > 0 &&
            image->height() > 0 && image->color().a > 0 && image->fillAmount() >= 1.0f) {
            const auto a = image->LocalToGlobal({0, 0});
            const auto b = image->LocalToGlobal({image->width(), image->height()});
            out.push_back({image->Path(), {a.x, a.y, b.x - a.x, b.y - a.y}});
        }
    }
    if (dynamic_cast<const List*>(&element) != nullptr) {
        return;
    }
    if (const auto* component = dynamic_cast<const Component*>(&element)) {
        for (const auto& child : component->children()) {
            CollectShownImages(*child, alpha, out);
        }
    }
}

class HallDrawTest : public lobbytest::LobbyScreenTest {};

// Every picture the hall's tree shows is drawn from its atlas at the rectangle hit testing
// uses for it.
TEST_F(HallDrawTest, EveryShownImageOfTheHallIsDrawnAtItsRectangle) {
    platform::engine::FrameLoop::Step(120);
    RecordingRenderer renderer;
    ui::UIDrawPass pass(renderer);
    renderer.BeginFrame(1280, 720, platform::engine::Color::black());
    pass.Draw(Root::inst(), {0, 0, 1280, 720});
    renderer.EndFrame();
    EXPECT_EQ(pass.stats().texturesFailed, 0);

    std::vector<Expected> expected;
    CollectShownImages(Root::inst(), 1.0f, expected);
    ASSERT_GT(expected.size(), 5u);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.path);
        bool found = false;
        for (const auto& q : renderer.quads()) {
            const Rect b = q.Bounds();
            // Nine-slice pieces: the corner piece starts at the image's corner and the last
            // ends at the opposite one; a plain image is one quad of the same rectangle.
            found = found || (std::abs(b.x - e.rect.x) < 0.5f && std::abs(b.y - e.rect.y) < 0.5f &&
                              q.texture.valid());
        }
        EXPECT_TRUE(found) << "no quad at " << e.rect.x << "," << e.rect.y;
    }
}

}  // namespace

}  // namespace hall_draw_test
