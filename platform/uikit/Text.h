#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/uikit/Element.h"

namespace platform::uikit {

// A text field: the text, its font size and colour.
class Text : public Element {
public:
    Text();

    std::string text() const override { return text_; }
    void SetText(std::string_view text) override;
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    const engine::Color& color() const { return color_; }
    void SetColor(const engine::Color& color) { color_ = color; }

protected:
    explicit Text(ElementKind kind);
    // After the text changed by code or by typing.
    virtual void HandleTextChanged() {}

private:
    std::string text_;
    int fontSize_ = 24;
    engine::Color color_ = engine::Color::black();
};

}  // namespace platform::uikit
