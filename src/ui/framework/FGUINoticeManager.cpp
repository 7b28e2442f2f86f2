/*
 * Shows short prompts, placed either in a cell of a three by three grid over the root or at the
 * first touch, and takes the prompt views from a shared pool before creating new ones.
 */
#include "ui/framework/FGUINoticeManager.h"

#include "ui/framework/ILayer.h"
#include "ui/framework/LayerIDS.h"
#include "ui/framework/LayerManager.h"

#include "platform/engine/Input.h"
#include "platform/engine/Process.h"
#include "platform/uikit/Root.h"

// The reset hook is registered by a static's initialiser, so it is added once however often the
// pool is asked for.
std::vector<std::shared_ptr<PromptView>>& FGUINoticeManager::objPool() {
    static std::vector<std::shared_ptr<PromptView>> pool;
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { objPool().clear(); });
        return true;
    }();
    (void)registered;
    return pool;
}

void FGUINoticeManager::ShowPrompt(int type, std::string_view data, float time,
                                   const platform::engine::Color& color, int animationType) {
    const platform::uikit::Root& root = platform::uikit::Root::inst();
    if (list.empty()) {
        const float w = root.width() / 3;
        const float h = root.height() / 3;
        // Filled row by row, so type is row * 3 + column. On a 900 by 600 root, type 4 is the cell
        // at (300, 200), and its prompt goes to (450, 300).
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                list.push_back({w * column, h * row, w, h});
            }
        }
    }
    auto& pool = objPool();
    std::shared_ptr<PromptView> prompt;
    if (!pool.empty()) {
        prompt = pool.front();
        // Taken out of the pool at once, so the next prompt can't get the same view.
        pool.erase(pool.begin());
    } else {
        prompt = PromptView::Create();
    }
    if (ILayer* layer = LayerManager::GetLayer(LayerIDS::tips)) {
        layer->addChildToLayer(*prompt);
    }
    if (type >= 0 && type < static_cast<int>(list.size())) {
        const Cell& cell = list[static_cast<std::size_t>(type)];
        prompt->SetXY(cell.x + cell.width / 2, cell.y + cell.height / 2);
    } else {
        // Touches are reported in the root's coordinates.
        platform::engine::Vector2 touch{};
        if (platform::engine::Input::touchCount() > 0) {
            touch = platform::engine::Input::GetTouch(0).position;
        }
        prompt->SetXY(touch.x - prompt->width() / 2, touch.y - prompt->height() / 2);
    }
    prompt->Start(data, time, color, animationType);
}
