#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/TextAlign.h"

namespace platform::uikit {

// A text field: the text, its font size and colour.
class Text : public Element {
public:
    Text();

    std::string text() const override { return text_; }
    void SetText(std::string_view text) override;
    // The text without a copy, for whoever reads it every frame (the draw pass).
    const std::string& textValue() const { return text_; }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    const engine::Color& color() const { return color_; }
    void SetColor(const engine::Color& color) { color_ = color; }
    // Lines sit at the left and the top of the box unless set.
    AlignType align() const { return align_; }
    void SetAlign(AlignType align) { align_ = align; }
    VertAlignType verticalAlign() const { return verticalAlign_; }
    void SetVerticalAlign(VertAlignType align) { verticalAlign_ = align; }

protected:
    explicit Text(ElementKind kind);
    // After the text changed by code or by typing.
    virtual void HandleTextChanged() {}

private:
    std::string text_;
    int fontSize_ = 24;
    engine::Color color_ = engine::Color::black();
    AlignType align_ = AlignType::Left;
    VertAlignType verticalAlign_ = VertAlignType::Top;
};

}  // namespace platform::uikit
