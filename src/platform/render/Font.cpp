/*
 * Loads faces, measures text in pixels and rasterises glyphs into atlas pages. Get opens a face
 * through Load and keeps it; the measuring methods scale the font's own units to the pixel height.
 * Glyph answers from a cache per size, and on a miss has Place reserve a cell, writes the coverage
 * there and tells the TextureStore which rectangle changed. PrepareAhead fills the same caches
 * early, within a budget. Nothing here locks, so calls that share a font must not overlap.
 */
#include "platform/render/Font.h"

#include <stb_truetype.h>

#include <cmath>
#include <iterator>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/render/TextureStore.h"

namespace platform {

namespace {
constexpr int kPageSize = 1024;
// A face's first page is smaller: it is made and uploaded for the first text
// on screen, and the driver clears the whole texture when it is created.
constexpr int kFirstPageSize = 512;
// Texels kept clear on each side of a glyph, so sampling at its edge does not reach a neighbour.
constexpr int kPadding = 1;
// What the game's texts are written in: printable ASCII and a few signs.
constexpr char32_t kCharacterSet[] =
    U" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
    U"abcdefghijklmnopqrstuvwxyz{|}~\u00d7\u2026";
std::unique_ptr<Font> g_fonts[2];
// Set once a face has been looked for, found or not, so a missing font costs one search and one
// log entry.
bool g_tried[2] = {false, false};
}  // namespace

struct Font::Impl {
    // The font file itself. stb_truetype reads from it on each query through the pointer kept in
    // info, so it must stay unchanged for as long as info is used.
    std::string bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    // Remembers character lookups, including index 0, which stb_truetype gives for a character the
    // font lacks. Mutable so the const measuring methods can fill it.
    mutable std::unordered_map<char32_t, int> glyphIndex;
    int Index(char32_t cp) const {
        auto it = glyphIndex.find(cp);
        if (it != glyphIndex.end()) return it->second;
        int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        glyphIndex.emplace(cp, g);
        return g;
    }
};

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    auto bytes = Files::ReadAll(path, FileLimit::kFont);
    if (!bytes) {
        if (error) *error = "cannot read font file " + path;
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->impl_ = std::make_unique<Impl>();
    // Moved to its final place before the data pointer is taken: moving a string afterwards could
    // leave info pointing at the old storage.
    font->impl_->bytes = std::move(*bytes);
    font->path_ = path;
    const auto* data = reinterpret_cast<const unsigned char*>(font->impl_->bytes.data());
    int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&font->impl_->info, data, offset)) {
        if (error) *error = "not a TrueType font: " + path;
        return nullptr;
    }
    stbtt_GetFontVMetrics(&font->impl_->info, &font->impl_->ascent, &font->impl_->descent,
                          &font->impl_->lineGap);
    return font;
}

Font* Font::Get(FontFace face) {
    auto& fonts = g_fonts;
    auto& tried = g_tried;
    int k = face == FontFace::Bold ? 1 : 0;
    if (!tried[k]) {
        tried[k] = true;
        const char* file = k ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
        const std::string candidates[] = {Files::AssetPath(std::string("fonts/") + file),
                                          std::string("/usr/share/fonts/truetype/dejavu/") + file};
        // The game's own copy comes first. A file that exists but fails to load is logged and the
        // next candidate is tried.
        for (const std::string& path : candidates) {
            if (!Files::Exists(path)) continue;
            std::string error;
            fonts[k] = Load(path, &error);
            if (fonts[k]) break;
            Log::Error(error);
        }
        if (!fonts[k])
            Log::Error(std::string("Font ") + file +
                       " not found (install the Debian package fonts-dejavu-core); text will not be drawn");
    }
    return fonts[k].get();
}

FontMetrics Font::Metrics(float pixelSize) const {
    float s = stbtt_ScaleForPixelHeight(&impl_->info, pixelSize);
    // stb_truetype gives the descent as a negative number below the baseline; FontMetrics wants it
    // positive.
    return {impl_->ascent * s, -impl_->descent * s, impl_->lineGap * s};
}

float Font::Advance(char32_t cp, float pixelSize) const {
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, impl_->Index(cp), &adv, &lsb);
    return adv * stbtt_ScaleForPixelHeight(&impl_->info, pixelSize);
}

float Font::Kerning(char32_t left, char32_t right, float pixelSize) const {
    int k = stbtt_GetGlyphKernAdvance(&impl_->info, impl_->Index(left), impl_->Index(right));
    return k * stbtt_ScaleForPixelHeight(&impl_->info, pixelSize);
}

// Fills a page in shelves, left to right and then down. x and y receive the glyph's corner inside
// the padding, not the cell's.
bool Font::Place(int w, int h, TextureId& page, int& size, int& x, int& y) {
    if (w + 2 * kPadding > kPageSize || h + 2 * kPadding > kPageSize) return false;
    auto fits = [&](Page& p) {
        if (w + 2 * kPadding > p.size) return false;
        // The row is full, so a new shelf starts below the tallest cell of this one. On a 512 page
        // with shelfX at 500, a glyph 20 wide needs 22 texels, and 522 is too many.
        if (p.shelfX + w + 2 * kPadding > p.size) {
            p.shelfY += p.shelfH;
            p.shelfX = 0;
            p.shelfH = 0;
        }
        if (p.shelfY + h + 2 * kPadding > p.size) return false;
        x = p.shelfX + kPadding;
        y = p.shelfY + kPadding;
        p.shelfX += w + 2 * kPadding;
        p.shelfH = std::max(p.shelfH, h + 2 * kPadding);
        page = p.texture;
        size = p.size;
        return true;
    };
    // Only the newest page is tried; space left on earlier pages is not used again.
    if (!pages_.empty() && fits(pages_.back())) return true;
    AddPage();
    return fits(pages_.back());
}

void Font::AddPage() {
    const int size = pages_.empty() ? kFirstPageSize : kPageSize;
    // Colour is made white here once. Glyph later writes alpha alone, so the text's tint can come
    // from the draw item.
    RgbaImage img(size, size);
    for (size_t i = 0; i < img.pixels.size(); i += 4)
        img.pixels[i] = img.pixels[i + 1] = img.pixels[i + 2] = 255;
    pages_.push_back({TextureStore::Shared().Add(std::move(img), "glyphs:" + path_, true), size, 0, 0, 0});
}

void Font::Preload() {
    // A font that already has a page is skipped, so calling this again adds none.
    for (FontFace face : {FontFace::Regular, FontFace::Bold})
        if (Font* font = Get(face); font && font->pages_.empty()) font->AddPage();
}

int Font::PrepareCharacterSet(int budget) {
    int made = 0;
    // The literal's terminating null is not part of the set.
    constexpr size_t count = std::size(kCharacterSet) - 1;
    // Glyph looks up a size that is already in the map, so this loop's iteration is not disturbed.
    for (auto& [size, cache] : sizes_) {
        while (made < budget && cache.prepared < count) {
            char32_t cp = kCharacterSet[cache.prepared++];
            // Characters already drawn on demand are passed over without using up the budget,
            // which counts new glyphs.
            if (!cache.glyphs.count(cp)) {
                Glyph(cp, size);
                ++made;
            }
        }
    }
    return made;
}

int Font::PrepareAhead(int budget) {
    int made = 0;
    // Reads the table directly instead of calling Get, so a face nobody has used is not loaded
    // here.
    for (auto& font : g_fonts)
        if (font && made < budget) made += font->PrepareCharacterSet(budget - made);
    return made;
}

// The returned reference stays good while more glyphs are added, because map nodes do not move
// when the maps grow.
const GlyphBitmap& Font::Glyph(char32_t cp, int pixelSize) {
    SizeCache& cache = sizes_[pixelSize];
    auto it = cache.glyphs.find(cp);
    if (it != cache.glyphs.end()) return it->second;
    GlyphBitmap g;
    float s = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(pixelSize));
    int gi = impl_->Index(cp);
    int x0, y0, x1, y1;
    // The box is relative to the pen with y down, so y0 is negative for a glyph that rises above
    // the baseline.
    stbtt_GetGlyphBitmapBox(&impl_->info, gi, s, s, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    TextureId page = 0;
    int pageSize = 0, px = 0, py = 0;
    // A glyph with no pixels, such as a space, skips this block and is cached with page 0, so it
    // is not measured again.
    if (w > 0 && h > 0 && Place(w, h, page, pageSize, px, py)) {
        std::vector<unsigned char> cover(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&impl_->info, cover.data(), w, h, w, s, s, gi);
        RgbaImage* img = TextureStore::Shared().Mutable(page);
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx)
                img->At(px + xx, py + yy)[3] = cover[static_cast<size_t>(yy) * w + xx];
        // Only this cell (with its padding) goes up to the backends again.
        TextureStore::Shared().Touch(page,
                                     {px - kPadding, py - kPadding, w + 2 * kPadding, h + 2 * kPadding});
        g.page = page;
        // Texture coordinates run from 0 to 1: on a 512 page, a glyph 10 wide at px 1 spans 1/512
        // to 11/512.
        const float texel = 1.0f / static_cast<float>(pageSize);
        g.uvMin = {static_cast<float>(px) * texel, static_cast<float>(py) * texel};
        g.uvMax = {static_cast<float>(px + w) * texel, static_cast<float>(py + h) * texel};
        g.x0 = x0;
        g.y0 = y0;
        g.width = w;
        g.height = h;
    }
    return cache.glyphs.emplace(cp, g).first->second;
}

}  // namespace platform
