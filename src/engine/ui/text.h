#pragma once
// Text: a line or block of words drawn in the element's rectangle. The string may carry
// colour markup (see text_markup.h); the graphic's colour is the base colour.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/text_markup.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

class Text final : public Graphic {
public:
    /// As written, markup included.
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    /// Glyph height in reference units.
    float fontSize = 48;
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    bool bold = false;

    /// The text as shown, markup removed.
    std::string plainText() const { return stripMarkup(text_); }
    /// The text as coloured runs, based on this graphic's colour.
    std::vector<TextRun> runs() const { return engine::parseMarkup(text_, color()); }

    /// Splits marked-up text into coloured runs; see text_markup.h.
    static std::vector<TextRun> parseMarkup(std::string_view text, Color base) {
        return engine::parseMarkup(text, base);
    }

private:
    std::string text_;
};

}  // namespace engine
