#pragma once

#include <memory>
#include <vector>

#include "ui/framework/INoticeManager.h"
#include "ui/framework/PromptView.h"

class FGUINoticeManager : public INoticeManager {
public:
    struct Cell {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
    };

    void ShowPrompt(int type, std::string_view data, float time,
                    const platform::engine::Color& color, int animationType) override;

    // The nine anchor cells, made on the first prompt.
    std::vector<Cell> list;
    // Finished prompts ready for reuse; they are never disposed.
    static std::vector<std::shared_ptr<PromptView>>& objPool();
};
