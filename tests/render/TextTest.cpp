/*
 * Checks how tagged text becomes coloured characters, how those characters are laid out as lines
 * in a rectangle, and how the glyphs reach the screen and the texture pages. The first test needs
 * no font and works on the parser alone. The others share a fixture that fetches one face and lays
 * text out in white, so a different colour on a glyph can only come from a tag. Expected positions
 * are derived from the measured line widths and font metrics, not written as fixed numbers. The
 * last two tests go down to pixels, in a software render target and in the glyph pages held by the
 * texture store.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "platform/render/Font.h"
#include "platform/render/SdlBackend.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TextureStore.h"

using namespace platform;

namespace {
// Drops the colours, so a test can compare the visible characters with one literal and check
// colours separately by index.
std::u32string Codepoints(const std::vector<RichChar>& chars) {
    std::u32string s;
    for (const RichChar& c : chars) s.push_back(c.codepoint);
    return s;
}

// The font is fetched before each test, and a null result skips the test body, so Layout and the
// tests can dereference it unchecked.
class TextLayoutTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        font = Font::Get(FontFace::Regular);
        if (!font) GTEST_SKIP() << "DejaVu fonts not installed";
    }
    TextLayoutResult Layout(const std::string& text, TextStyle style, glm::vec2 rect) {
        return LayoutText(*font, text, style, rect, {1, 1, 1, 1});
    }
    Font* font = nullptr;
};
}  // namespace

TEST(RichText, ColourTagsNestAndUnknownTagsStayLiteral) {
    const Color white{1, 1, 1, 1}, red{1, 0, 0, 1};
    Color yellow, half;
    ASSERT_TRUE(NamedColor("yellow", yellow));
    ASSERT_TRUE(Color::ParseHex("#00FF0080", half));
    // Closing a tag returns to the enclosing colour, not to the base: b is red, c takes the inner
    // hex colour, d is red again and only e is back to white.
    auto chars = ParseRichText("a<color=red>b<color=#00FF0080>c</color>d</color>e", white, true);
    ASSERT_EQ(Codepoints(chars), U"abcde");
    EXPECT_EQ(chars[0].color, white);
    EXPECT_EQ(chars[1].color, red);
    EXPECT_EQ(chars[2].color, half);
    EXPECT_EQ(chars[3].color, red);
    EXPECT_EQ(chars[4].color, white);

    // Input that is not a valid tag must survive character for character, since a player's text
    // may hold a plain "<". The stray byte FF becomes the single replacement character U+FFFD.
    struct Case {
        const char* in;
        std::u32string shown;
    } literal[] = {
        {"<b>bold</b>", U"<b>bold</b>"},
        {"x</color>y", U"x</color>y"},            // nothing to close
        {"<color=nosuch>z", U"<color=nosuch>z"},  // unknown colour name
        {"<color=#12>z", U"<color=#12>z"},        // malformed hex
        {"a < b > c", U"a < b > c"},
        {"<color=\"yellow\">q</color>", U"q"},              // quoted value
        {"caf\xC3\xA9 \xE2\x86\x92", U"caf\u00E9 \u2192"},  // UTF-8
        {"bad\xFF", U"bad\uFFFD"},
    };
    for (const Case& c : literal) EXPECT_EQ(Codepoints(ParseRichText(c.in, white, true)), c.shown) << c.in;
    EXPECT_EQ(ParseRichText("<color=\"yellow\">q</color>", white, true)[0].color, yellow);
    // With the last argument false even a well-formed tag is shown as text.
    EXPECT_EQ(Codepoints(ParseRichText("<color=red>x</color>", white, false)), U"<color=red>x</color>");
    // A faded text fades its coloured spans too.
    EXPECT_FLOAT_EQ(ParseRichText("<color=red>x", {1, 1, 1, 0.5f}, true)[0].color.a, 0.5f);
}

TEST_F(TextLayoutTest, WrapsAtTheRectWidth) {
    TextStyle style;
    style.fontSize = 20;
    const std::string text = "the quick brown fox jumps over the lazy dog";
    // The rectangle is far wider than the sentence, so this measures its natural, unwrapped width.
    TextLayoutResult oneLine = Layout(text, style, {10000, 100});
    ASSERT_EQ(oneLine.lines.size(), 1u);
    // A third of the natural width cannot hold the text in two lines, which is why at least three
    // are expected below.
    const float width = oneLine.lines[0].width / 3.0f;
    TextLayoutResult wrapped = Layout(text, style, {width, 1000});
    EXPECT_GE(wrapped.lines.size(), 3u);
    for (const TextLine& l : wrapped.lines) EXPECT_LE(l.width, width + 0.01f);
    // Words stay whole: every line starts with the first letter of a word.
    std::string firsts;
    for (const TextLine& l : wrapped.lines)
        firsts.push_back(static_cast<char>(wrapped.glyphs[l.firstGlyph].codepoint));
    // The set holds letters only, so a line that began with the space it was broken at would fail
    // as well.
    for (char c : firsts) EXPECT_NE(std::string("tqbfjuoldg").find(c), std::string::npos) << firsts;
    // Lines step down by the line height times the spacing.
    style.lineSpacing = 1.5f;
    TextLayoutResult spaced = Layout(text, style, {width, 1000});
    ASSERT_GE(spaced.lines.size(), 2u);
    // The metrics are asked for at 20 because that is the style's font size; the two must change
    // together.
    EXPECT_NEAR(spaced.lines[1].baseline - spaced.lines[0].baseline, font->Metrics(20).LineHeight() * 1.5f,
                1e-3);
    // Newlines always break; without wrap nothing else does.
    style.wrap = false;
    // The rectangle is only 5 wide, narrower than either word, so two lines prove that just the
    // newline broke the text.
    EXPECT_EQ(Layout("one two\nthree", style, {5, 1000}).lines.size(), 2u);
}

TEST_F(TextLayoutTest, AlignsInTheRect) {
    TextStyle style;
    style.fontSize = 30;
    const glm::vec2 rect{400, 300};
    struct Case {
        HAlign h;
        VAlign v;
    } cases[] = {
        {HAlign::Left, VAlign::Top}, {HAlign::Center, VAlign::Middle}, {HAlign::Right, VAlign::Bottom}};
    // Each horizontal and each vertical alignment appears once, paired, since the two axes are
    // checked independently.
    for (const Case& c : cases) {
        style.hAlign = c.h;
        style.vAlign = c.v;
        TextLayoutResult r = Layout("Hello", style, rect);
        ASSERT_EQ(r.lines.size(), 1u);
        const TextLine& line = r.lines[0];
        float left = r.glyphs[0].pen.x;
        float right = left + line.width;
        float expectLeft = c.h == HAlign::Left     ? 0
                           : c.h == HAlign::Center ? (rect.x - line.width) / 2
                                                   : rect.x - line.width;
        EXPECT_NEAR(left, expectLeft, 1e-3);
        EXPECT_LE(right, rect.x + 1e-3);
        FontMetrics m = font->Metrics(30);
        float top = line.baseline - m.ascent, bottom = line.baseline + m.descent;
        float expectTop = c.v == VAlign::Top      ? 0
                          : c.v == VAlign::Middle ? (rect.y - (bottom - top)) / 2
                                                  : rect.y - (bottom - top);
        EXPECT_NEAR(top, expectTop, 1e-3);
    }
}

TEST_F(TextLayoutTest, RichColoursReachTheGlyphsAndBestFitShrinks) {
    TextStyle style;
    style.fontSize = 40;
    TextLayoutResult r = Layout("go <color=#FF0000>now</color>!", style, {1000, 100});
    // Seven characters are visible but the space yields no glyph, so n is glyph 2 and the
    // exclamation mark is glyph 5. The indices checked below sit on both sides of each tag.
    ASSERT_EQ(r.glyphs.size(), 6u);  // g o n o w !
    EXPECT_EQ(r.glyphs[1].color, Color(1, 1, 1, 1));
    EXPECT_EQ(r.glyphs[2].color, Color(1, 0, 0, 1));
    EXPECT_EQ(r.glyphs[4].color, Color(1, 0, 0, 1));
    EXPECT_EQ(r.glyphs[5].color, Color(1, 1, 1, 1));

    // With wrapping off, a smaller font is the only way to get the caption into 120 units.
    style.wrap = false;
    style.bestFit = true;
    style.bestFitMinSize = 8;
    TextLayoutResult fit = Layout("a rather long caption", style, {120, 100});
    EXPECT_LT(fit.fontSize, 40);
    EXPECT_TRUE(fit.fits);
    EXPECT_LE(fit.size.x, 120.01f);
}

TEST_F(TextLayoutTest, DrawsColouredGlyphPixels) {
    SoftwareTarget target(200, 60);
    ASSERT_TRUE(target.Valid());
    DrawList list;
    list.canvas.referenceWidth = 200;
    list.canvas.referenceHeight = 60;
    list.clearColor = {0, 0, 0, 1};
    TextShape text;
    text.text = "<color=#00FF00>IIII</color>";
    text.min = {0, 0};
    text.max = {200, 60};
    text.style.fontSize = 40;
    text.style.hAlign = HAlign::Center;
    text.style.vAlign = VAlign::Middle;
    list.Text(Space::Screen, text, {1, 1, 1, 1});
    target.Render(list);
    int green = 0;
    // Counts fully covered pixels only; blended edge pixels have a lower green value and are left
    // out.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            uint32_t p = target.Pixel(x, y);
            if (p == 0x00FF00u) ++green;
        }
    EXPECT_GT(green, 100);
    // Only shades of green (anti-aliased edges), never red or blue.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) EXPECT_EQ(target.Pixel(x, y) & 0xFF00FFu, 0u);
}

// A face's first glyph page is a small one; glyphs past it go on full-sized
// pages, and every glyph's texture rectangle is its bitmap on its own page.
TEST_F(TextLayoutTest, GlyphsPastTheSmallFirstPageGoOnFullSizedOnes) {
    std::string error;
    // A newly loaded font starts with no glyph pages, so the result does not depend on what
    // earlier tests drew with the shared one.
    auto fresh = Font::Load(font->Path(), &error);
    ASSERT_TRUE(fresh) << error;
    std::vector<int> pageWidths;
    TextureId last = 0;
    for (char32_t c : std::u32string(U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")) {
        const GlyphBitmap& g = fresh->Glyph(c, 140);
        ASSERT_NE(g.page, 0u);
        const RgbaImage* page = TextureStore::Shared().Get(g.page);
        ASSERT_TRUE(page);
        // A width is noted only when the page changes. Zero is a usable start value because the
        // check above rules it out as a page.
        if (g.page != last) pageWidths.push_back(page->width);
        last = g.page;
        // Texture coordinates are fractions of the glyph's own page: 100 texels are about 0.195 of
        // a 512 page but 0.098 of a 1024 one, so dividing by the wrong page size shows up here.
        EXPECT_FLOAT_EQ((g.uvMax.x - g.uvMin.x) * page->width, static_cast<float>(g.width));
        EXPECT_FLOAT_EQ((g.uvMax.y - g.uvMin.y) * page->height, static_cast<float>(g.height));
        // The cell holds the glyph's coverage.
        const int x0 = static_cast<int>(g.uvMin.x * page->width),
                  y0 = static_cast<int>(g.uvMin.y * page->height);
        int covered = 0;
        for (int y = y0; y < y0 + g.height; ++y)
            for (int x = x0; x < x0 + g.width; ++x) covered += page->At(x, y)[3] > 0;
        // A tenth of the cell is a low bar for a letter or digit, yet an empty or misplaced cell
        // misses it.
        EXPECT_GT(covered, g.width * g.height / 10) << static_cast<char>(c);
    }
    // Without a second page the loop below would check nothing and pass.
    ASSERT_GE(pageWidths.size(), 2u);
    EXPECT_EQ(pageWidths[0], 512);
    for (size_t i = 1; i < pageWidths.size(); ++i) EXPECT_EQ(pageWidths[i], 1024);
}
