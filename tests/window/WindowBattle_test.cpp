#include <cmath>

#include <gtest/gtest.h>

#include "BattleStart.h"
#include "PlayRun.h"
#include "PngImage.h"
#include "WindowGame.h"
#include "battle/GameController.h"

#include "platform/engine/Camera.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/fpskit/EnemyAI.h"

namespace window_battle_test {

namespace {

using platform::engine::Vector3;

// A battle entered from the hall in the window, as `waveshot-play battle` does.
class WindowBattleTest : public WindowGameTest {};

TEST_F(WindowBattleTest, AnEnemyInFrontIsDrawnWhereTheCameraProjectsIt) {
    ASSERT_TRUE(window::BattleStart::Enter({"ChooseMapBtn1", 1, ""}, err_)) << err_.str();
    platform::engine::FrameLoop::RunFor(3.0);  // the first wave is placed
    const auto& enemies = GameController::instance->placedEnemies();
    ASSERT_FALSE(enemies.empty());
    const platform::fpskit::EnemyAI& enemy = *enemies.front();

    // Turn the view to a point beside the enemy, so that it is drawn off the middle; nothing
    // steps between this and the picture.
    platform::engine::Camera* camera = platform::engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    platform::engine::Transform& view = camera->transform();
    const Vector3 chest = enemy.transform().position() + Vector3{0.0f, 1.1f, 0.0f};
    const Vector3 towards = (chest - view.position()).normalized();
    const Vector3 side = Vector3::Cross(Vector3::up(), towards).normalized();
    view.SetRotation(platform::engine::Quaternion::LookRotation(
        (chest - side * 1.2f - view.position()).normalized()));

    const std::filesystem::path file = folder_ / "battle.png";
    ASSERT_TRUE(Play("screenshot " + file.string() + "\n"));
    const PngImage picture = PngImage::Read(file);
    ASSERT_GT(picture.width, 0);

    // Where the camera shows the chest: its point in the camera's own space, through the
    // camera's vertical field of view.
    const Vector3 local = view.InverseTransformPoint(chest);
    ASSERT_GT(local.z, 1.0f);
    const float f = 1.0f / std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float aspect = static_cast<float>(picture.width) / static_cast<float>(picture.height);
    const int x = static_cast<int>((local.x / local.z * f / aspect + 1.0f) * 0.5f * picture.width);
    const int y = static_cast<int>((1.0f - local.y / local.z * f) * 0.5f * picture.height);
    ASSERT_GT(x, picture.width / 2) << "the enemy is right of the middle";
    ASSERT_LT(x, picture.width);
    const auto pixel = [&](int px, int py) {
        const std::size_t at = (static_cast<std::size_t>(py) * picture.width + px) * 4;
        return std::array<int, 3>{picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
    };
    // The uniform is green over the chest; the middle of the view, 1.2 m beside it, is not.
    const auto uniform = pixel(x, y);
    EXPECT_GT(uniform[1], uniform[0]) << x << "," << y;
    EXPECT_GT(uniform[1], uniform[2]) << x << "," << y;
    const auto middle = pixel(picture.width / 2, picture.height / 2);
    EXPECT_FALSE(middle[1] > middle[0] && middle[1] > middle[2] && middle[1] < 120);

    // The HUD is drawn over the scene: its health bar's dark red background, moved over the
    // enemy's chest (the bar's own green emptied), hides the uniform there.
    platform::engine::GameObject* bar = platform::engine::GameObject::Find("HpBarBg");
    ASSERT_NE(bar, nullptr);
    bar->GetComponent<platform::engine::ui::RectTransform>()->SetAnchoredPosition(
        {static_cast<float>(x) * 1280.0f / picture.width - 640.0f,
         360.0f - static_cast<float>(y) * 720.0f / picture.height});
    platform::engine::GameObject::Find("Image_HpBar")
        ->GetComponent<platform::engine::ui::Image>()
        ->SetFillAmount(0.0f);
    const std::filesystem::path covered = folder_ / "covered.png";
    ASSERT_TRUE(Play("screenshot " + covered.string() + "\n"));
    const PngImage over = PngImage::Read(covered);
    // Every pixel of the uniform round the chest (clear of the crosshair drawn over the bar)
    // is the bar's now.
    const auto green = [](const PngImage& image, int px, int py) {
        const std::uint8_t* p = image.At(px, py);
        return p[1] > p[0] && p[1] > p[2];
    };
    int uniformPixels = 0;
    for (int py = y - 10; py <= y + 10; ++py) {
        for (int px = x - 3; px <= x + 3; ++px) {
            if (std::abs(py - picture.height / 2) > 3 && green(picture, px, py)) {
                ++uniformPixels;
                EXPECT_FALSE(green(over, px, py)) << px << "," << py;
            }
        }
    }
    EXPECT_GT(uniformPixels, 4);
}

TEST(PlayBattleCommandTest, WrongBattleArgumentsAreUsageErrors) {
    const std::filesystem::path folder = TestOutputFolder("play-battle-usage");
    const struct {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"battle --map 9 --level 1", "not a map (1 to 5): \"9\""},
        {"battle --map 1 --level 41", "--level"},
        {"battle --map 1 --level 1 --bot nobody", "--bot"},
        {"battle --level 1", "--map is required"},
        {"battle --map 1 --level 1 --drive", "battle takes neither --script nor --drive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const PlayResult result = RunPlay(folder, c.arguments);
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    }
}

}  // namespace

}  // namespace window_battle_test
