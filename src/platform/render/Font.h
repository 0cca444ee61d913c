// Fonts: the DejaVu faces through stb_truetype, metrics at any pixel size, and
// a glyph cache that rasterises each glyph once per pixel size into atlas
// pages kept in the TextureStore (white with coverage as alpha), which every
// backend uploads as textures.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawList.h"

namespace platform {

struct GlyphBitmap {
    TextureId page = 0;      // atlas page (0 for glyphs with no pixels, e.g. space)
    glm::vec2 uvMin, uvMax;  // in the page
    int x0 = 0, y0 = 0;      // bitmap box relative to the pen on the baseline (y down)
    int width = 0, height = 0;
};

struct FontMetrics {
    float ascent = 0;   // above the baseline, positive
    float descent = 0;  // below the baseline, positive
    float lineGap = 0;
    float LineHeight() const { return ascent + descent + lineGap; }
};

class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The shared font of a face, loaded on first use from data/fonts/ or the
    // system's DejaVu folder. Null (with one error logged) when missing.
    static Font* Get(FontFace face);
    // Loads every face and makes each one's first atlas page ahead of the
    // first text (the app does it on a worker while the window opens; nothing
    // may use fonts or the texture store meanwhile).
    static void Preload();
    // Loads a font file; null with `error` set when it cannot be read or parsed.
    static std::unique_ptr<Font> Load(const std::string& path, std::string* error);

    FontMetrics Metrics(float pixelSize) const;
    float Advance(char32_t codepoint, float pixelSize) const;
    float Kerning(char32_t left, char32_t right, float pixelSize) const;
    // Rasterised glyph at an integer pixel size (cached).
    const GlyphBitmap& Glyph(char32_t codepoint, int pixelSize);
    // Rasterises up to `budget` glyphs of the game's character set at the
    // sizes already in use, ahead of need (the renderer spends a little of
    // each frame on it); returns how many it made.
    int PrepareCharacterSet(int budget);
    // The same for every face already loaded.
    static int PrepareAhead(int budget);
    const std::string& Path() const { return path_; }

  private:
    Font() = default;
    struct Impl;
    struct SizeCache {
        std::unordered_map<char32_t, GlyphBitmap> glyphs;
        size_t prepared = 0;  // how much of the character set is rasterised
    };
    struct Page {
        TextureId texture = 0;
        int size = 0;  // square, in texels
        int shelfX = 0, shelfY = 0, shelfH = 0;
    };
    // Finds room for a w x h cell; `size` is the page's.
    bool Place(int w, int h, TextureId& page, int& size, int& x, int& y);
    void AddPage();

    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::map<int, SizeCache> sizes_;
    std::vector<Page> pages_;
};

}  // namespace platform
