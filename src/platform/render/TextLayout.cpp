/*
 * Turns UTF-8 text, optionally with colour tags, into positioned glyphs inside a rectangle.
 * LayoutText decodes and colours the characters once, then lays them out at the wanted size and,
 * for best fit, again at smaller sizes until the block fits. Each layout first breaks the text
 * into lines measured from a left edge of zero and then shifts them for alignment, since that
 * needs the finished widths and line count.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Font.h"

namespace platform {

namespace {
std::vector<char32_t> DecodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many bytes follow; a stray continuation byte or an
        // impossible lead gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size()) {
                ok = false;
                break;
            }
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29
            // = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point allowed for each length. It rejects overlong forms such as C0 80,
        // which would otherwise decode to 0.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Steps a single byte after an error, so a valid character right behind a broken one
            // is still found. A cut-off E2 82 therefore gives two replacement characters.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t';
}
}  // namespace

bool NamedColor(std::string_view name, Color& out) {
    struct Named {
        const char* name;
        const char* hex;
    };
    static constexpr Named kNames[] = {
        {"aqua", "00ffff"},    {"black", "000000"},    {"blue", "0000ff"},      {"brown", "a52a2a"},
        {"cyan", "00ffff"},    {"darkblue", "0000a0"}, {"fuchsia", "ff00ff"},   {"green", "008000"},
        {"grey", "808080"},    {"gray", "808080"},     {"lightblue", "add8e6"}, {"lime", "00ff00"},
        {"magenta", "ff00ff"}, {"maroon", "800000"},   {"navy", "000080"},      {"olive", "808000"},
        {"orange", "ffa500"},  {"purple", "800080"},   {"red", "ff0000"},       {"silver", "c0c0c0"},
        {"teal", "008080"},    {"white", "ffffff"},    {"yellow", "ffff00"},
    };
    std::string lower(name);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Named& n : kNames)
        if (lower == n.name) return Color::ParseHex(n.hex, out);
    return false;
}

std::vector<RichChar> ParseRichText(std::string_view utf8, Color base, bool rich) {
    std::vector<char32_t> cps = DecodeUtf8(utf8);
    std::vector<RichChar> out;
    out.reserve(cps.size());
    // The current colour is on top. The base stays at the bottom, as a closing tag pops only when
    // more than one entry is left, so back() is valid throughout.
    std::vector<Color> stack{base};
    size_t i = 0;
    while (i < cps.size()) {
        if (rich && cps[i] == '<') {
            // The scan gives up at another '<' or after 64 characters, so a lone '<' in running
            // text stays text and does not swallow a real tag after it.
            size_t close = i + 1;
            while (close < cps.size() && cps[close] != '>' && cps[close] != '<' && close - i < 64) ++close;
            if (close < cps.size() && cps[close] == '>') {
                std::string tag;
                bool ascii = true;
                for (size_t k = i + 1; k < close; ++k) {
                    // The cast to char below loses the upper bits, so a non-ASCII tag is marked
                    // here and not matched.
                    if (cps[k] > 0x7F) ascii = false;
                    tag.push_back(static_cast<char>(cps[k]));
                }
                bool handled = false;
                if (ascii && tag == "/color" && stack.size() > 1) {
                    stack.pop_back();
                    handled = true;
                } else if (ascii && tag.rfind("color=", 0) == 0) {
                    std::string value = tag.substr(6);
                    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front())
                        value = value.substr(1, value.size() - 2);
                    Color c;
                    bool ok = (!value.empty() && value.front() == '#') ? Color::ParseHex(value, c)
                                                                       : NamedColor(value, c);
                    if (ok) {
                        // The tag's alpha is scaled by the base alpha, so coloured runs fade along
                        // with the rest of the text.
                        c.a *= base.a;
                        stack.push_back(c);
                        handled = true;
                    }
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Also reached by tags that were not handled: an unknown tag, a bad colour or an unmatched
        // closing tag shows up as plain text.
        out.push_back({cps[i], stack.back()});
        ++i;
    }
    return out;
}

namespace {
TextLayoutResult LayoutAtSize(Font& font, const std::vector<RichChar>& chars, const TextStyle& style,
                              glm::vec2 rect, float size) {
    TextLayoutResult r;
    r.fontSize = size;
    FontMetrics m = font.Metrics(size);
    const float lineStep = m.LineHeight() * style.lineSpacing;
    // Without wrapping the limit is infinite, so the width tests below do not break a line.
    const float maxWidth = style.wrap ? rect.x : INFINITY;

    struct Pending {
        char32_t cp;
        Color color;
        float x;
        float adv;
    };
    std::vector<std::vector<Pending>> lines(1);
    std::vector<float> widths(1, 0.0f);
    float penX = 0;
    char32_t prev = 0;
    size_t i = 0;
    auto newLine = [&] {
        lines.emplace_back();
        widths.push_back(0.0f);
        penX = 0;
        prev = 0;
    };
    while (i < chars.size()) {
        char32_t c = chars[i].codepoint;
        if (c == '\n') {
            newLine();
            ++i;
            continue;
        }
        if (c == '\r') {
            ++i;
            continue;
        }
        if (IsSpace(c)) {
            // Spaces move the pen but add no glyph and leave widths alone, so trailing ones do not
            // affect alignment. A tab is four spaces wide, not a jump to a tab stop.
            float adv = font.Advance(' ', size) * (c == '\t' ? 4.0f : 1.0f);
            penX += adv;
            prev = ' ';
            ++i;
            continue;
        }
        // A word: up to the next space or newline.
        size_t end = i;
        float wordWidth = 0;
        char32_t p = prev;
        while (end < chars.size() && !IsSpace(chars[end].codepoint) && chars[end].codepoint != '\n' &&
               chars[end].codepoint != '\r') {
            if (p) wordWidth += font.Kerning(p, chars[end].codepoint, size);
            wordWidth += font.Advance(chars[end].codepoint, size);
            p = chars[end].codepoint;
            ++end;
        }
        // The word is measured whole before it is placed, so it moves down in one piece. The new
        // line resets the pen, which drops the spaces before the word. A line holding nothing but
        // spaces is not broken.
        if (penX > 0 && penX + wordWidth > maxWidth && !lines.back().empty()) newLine();
        for (size_t k = i; k < end; ++k) {
            char32_t cp = chars[k].codepoint;
            float adv = font.Advance(cp, size);
            if (prev && prev != ' ') penX += font.Kerning(prev, cp, size);
            // A word longer than the line breaks between characters.
            if (penX > 0 && penX + adv > maxWidth && !lines.back().empty() && wordWidth > maxWidth) newLine();
            lines.back().push_back({cp, chars[k].color, penX, adv});
            penX += adv;
            widths.back() = penX;
            prev = cp;
        }
        i = end;
    }
    // Line spacing counts between lines only: ascent 12, descent 4, a step of 20 and three lines
    // make 16 + 40 = 56. Empty text still has one line.
    const float blockHeight = m.ascent + m.descent + lineStep * static_cast<float>(lines.size() - 1);
    float blockWidth = 0;
    for (float w : widths) blockWidth = std::max(blockWidth, w);
    float top = 0;
    if (style.vAlign == VAlign::Middle) top = (rect.y - blockHeight) * 0.5f;
    if (style.vAlign == VAlign::Bottom) top = rect.y - blockHeight;
    for (size_t l = 0; l < lines.size(); ++l) {
        TextLine line;
        line.firstGlyph = r.glyphs.size();
        line.glyphCount = lines[l].size();
        line.width = widths[l];
        line.baseline = top + m.ascent + lineStep * static_cast<float>(l);
        float left = 0;
        if (style.hAlign == HAlign::Center) left = (rect.x - line.width) * 0.5f;
        if (style.hAlign == HAlign::Right) left = rect.x - line.width;
        for (const Pending& g : lines[l])
            r.glyphs.push_back({g.cp, {left + g.x, line.baseline}, g.adv, g.color});
        r.lines.push_back(line);
    }
    r.size = {blockWidth, blockHeight};
    // The small tolerance keeps float rounding from rejecting a block that exactly fills the rect.
    r.fits = blockHeight <= rect.y + 0.01f && blockWidth <= rect.x + 0.01f;
    return r;
}
}  // namespace

TextLayoutResult LayoutText(Font& font, std::string_view text, const TextStyle& style, glm::vec2 rect,
                            Color base) {
    std::vector<RichChar> chars = ParseRichText(text, base, style.richText);
    // At least 1, which also keeps the bounds of the clamp below in order.
    float size = std::max(style.fontSize, 1.0f);
    TextLayoutResult r = LayoutAtSize(font, chars, style, rect, size);
    if (!style.bestFit) return r;
    float minSize = std::clamp(style.bestFitMinSize, 1.0f, size);
    while (!r.fits && size > minSize) {
        // Goes down through whole sizes, 14.5 then 13 then 12, and ends exactly on minSize. If
        // even that is too big, its layout is returned with fits still false.
        size = std::max(minSize, std::floor(size - 1.0f));
        r = LayoutAtSize(font, chars, style, rect, size);
    }
    return r;
}

}  // namespace platform
