// What a player sees of the lobby: labels clear of what is drawn after them, and pop-ups that
// dim the screen behind them rather than hide it.

#include <algorithm>
#include <string>
#include <vector>

#include "PngImage.h"
#include "WindowGame.h"
#include "hosts/headless/ElementPath.h"

#include "platform/render/Rect.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/ElementKind.h"

namespace lobby_look_test {

namespace {

using platform::render::Rect;
using platform::uikit::Component;
using platform::uikit::Element;
using platform::uikit::ElementKind;

struct Drawn {
    std::string name;
    Rect box;  // stage units
    bool text;
    int button;  // index of the button it belongs to, -1 for none
};

Rect StageBox(const Element& e) {
    const auto a = e.LocalToGlobal({0.0f, 0.0f});
    const auto b = e.LocalToGlobal({e.width(), e.height()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The visible pictures and texts under `element`, in the order they are drawn.
void Collect(const Element& element, int button, int& buttons, std::vector<Drawn>& out) {
    if (!element.IsVisibleSelf() || element.alpha() <= 0.0f) {
        return;
    }
    const ElementKind kind = element.kind();
    if (kind == ElementKind::Button) {
        button = buttons++;
    }
    if (kind == ElementKind::Text || kind == ElementKind::Image || kind == ElementKind::Loader ||
        kind == ElementKind::Graph) {
        if (!element.text().empty() || kind != ElementKind::Text) {
            out.push_back({element.name(), StageBox(element), kind == ElementKind::Text, button});
        }
    }
    if (const auto* component = dynamic_cast<const Component*>(&element)) {
        for (const auto& child : component->children()) {
            Collect(*child, button, buttons, out);
        }
    }
}

TEST_F(WindowGameTest, NoLabelOfTheHallIsCoveredByWhatIsDrawnAfterIt) {
    std::vector<Drawn> drawn;
    int buttons = 0;
    Collect(headless::ElementPath::Resolve("0/Hall"), -1, buttons, drawn);
    ASSERT_GT(drawn.size(), 10u);
    int labels = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (!drawn[i].text) {
            continue;
        }
        ++labels;
        const Rect& label = drawn[i].box;
        SCOPED_TRACE(drawn[i].name);
        EXPECT_GE(label.x, 0.0f);
        EXPECT_GE(label.y, 0.0f);
        EXPECT_LE(label.right(), 1280.0f);
        EXPECT_LE(label.bottom(), 720.0f);
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            // A button's own badges may sit on its label; another button's art may not.
            if (drawn[j].button == drawn[i].button && drawn[i].button >= 0) {
                continue;
            }
            EXPECT_TRUE(label.Intersect(drawn[j].box).empty()) << "covered by " << drawn[j].name;
        }
    }
    EXPECT_GE(labels, 8);
}

TEST_F(WindowGameTest, TheCalendarDimsTheLobbyBehindIt) {
    const std::filesystem::path before = folder_ / "hall.png";
    const std::filesystem::path after = folder_ / "calendar.png";
    ASSERT_TRUE(Play("screenshot \"" + before.string() +
                     "\"\n"
                     "tap 0/Hall/Hallmiddle/Btn_sign\n"
                     "until-open SEVENDAY_UI 2\n"
                     "wait 1\n"
                     "screenshot \"" +
                     after.string() + "\"\n"));
    const PngImage hall = PngImage::Read(before);
    const PngImage calendar = PngImage::Read(after);
    // The lucky draw tile, right of the calendar's panel.
    const int x = 1165 * hall.width / 1280;
    const int y = 300 * hall.height / 720;
    const auto brightness = [&](const PngImage& image) {
        const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
        return std::max({p[0], p[1], p[2]});
    };
    const int lit = brightness(hall);
    const int dimmed = brightness(calendar);
    ASSERT_GT(lit, 100) << "the sampled pixel should be on the bright tile";
    EXPECT_LT(dimmed, lit * 6 / 10) << "dimmed";
    EXPECT_GT(dimmed, lit * 15 / 100) << "still showing, not black";
}

}  // namespace

}  // namespace lobby_look_test
