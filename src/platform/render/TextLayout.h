// Text layout: UTF-8 decoding, <color=...> rich text, word wrap, alignment in a
// rect and best fit. Works in layout pixels with y down, origin at the rect's
// top-left; backends map the result through the item's transform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/DrawList.h"

namespace platform {

class Font;

struct RichChar {
    char32_t codepoint;
    Color color;
};

// Decodes UTF-8 (bad bytes become U+FFFD). With `rich`, <color=#RRGGBB>,
// <color=#RRGGBBAA> and <color=name> (optionally quoted) push a colour and
// </color> pops one; tags nest. Any other tag, or a </color> with nothing to
// close, stays in the text literally. A tag's alpha is multiplied by the base alpha.
std::vector<RichChar> ParseRichText(std::string_view utf8, Color base, bool rich);
// Named colours of rich text (red, white, yellow, ...). False when unknown.
bool NamedColor(std::string_view name, Color& out);

struct PlacedGlyph {
    char32_t codepoint;
    glm::vec2 pen;  // pen position on the baseline, layout pixels
    float advance;
    Color color;
};

struct TextLine {
    size_t firstGlyph = 0, glyphCount = 0;
    float width = 0;
    float baseline = 0;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;  // visible characters only (no spaces, no newlines)
    std::vector<TextLine> lines;
    float fontSize = 0;    // the size used (smaller than asked with best fit)
    glm::vec2 size{0, 0};  // extent of the text block
    bool fits = true;      // the block fits the rect
};

TextLayoutResult LayoutText(Font& font, std::string_view text, const TextStyle& style, glm::vec2 rectSize,
                            Color base);

}  // namespace platform
