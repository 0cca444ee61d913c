// CPU-side pictures that draw items refer to by TextureId: RGBA8 pixels, a
// version that grows with every change (backends re-upload on a new version),
// and a desaturated copy made on demand for grey images. The glyph atlases and
// the line patterns live here too, so every backend sees the same pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"

namespace platform {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, rows top to bottom, not premultiplied

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// A rectangle of texels.
struct TexelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    TexelRect Union(const TexelRect& o) const;
};

class TextureStore {
  public:
    static TextureStore& Shared();

    // `sparse`: only the parts later touched by rectangle are ever drawn from
    // (glyph atlases), so a first upload may carry just those parts; it only
    // gains parts, so a picture drawn from it stays right as it grows.
    TextureId Add(RgbaImage image, std::string name = {}, bool sparse = false);
    // Replaces the pixels (same id); bumps the version.
    void Update(TextureId id, RgbaImage image);
    // Marks a texture changed after editing it through Mutable(): all of it, or one rectangle.
    void Touch(TextureId id);
    void Touch(TextureId id, const TexelRect& changed);
    // The part changed since `version` (0: since it was made) when that is
    // known to be a rectangle, for an upload of that part only; false when
    // the whole texture must go up again.
    bool ChangedSince(TextureId id, uint64_t version, TexelRect& changed) const;
    RgbaImage* Mutable(TextureId id);
    const RgbaImage* Get(TextureId id) const;
    uint64_t Version(TextureId id) const;
    // Grows with every change of any texture that can alter a picture already
    // drawn (added, replaced, touched; a sparse texture growing does not count).
    uint64_t Generation() const { return generation_; }
    // The same picture in grey (luma), kept in step with the original.
    const RgbaImage* Grey(TextureId id);
    TextureId Find(const std::string& name) const;

    // Built-in line patterns (white on transparent, 64 x 32, one period wide).
    TextureId Pattern(LinePattern pattern);

  private:
    struct Entry {
        std::string name;
        RgbaImage image;
        uint64_t version = 1;
        RgbaImage grey;
        uint64_t greyVersion = 0;
        bool sparse = false;
        uint64_t historyFrom = 1;  // `changes` holds every change after this version
        std::vector<std::pair<uint64_t, TexelRect>> changes;
    };
    std::vector<std::unique_ptr<Entry>> entries_;  // id = index + 1
    TextureId patterns_[3] = {0, 0, 0};
    uint64_t generation_ = 0;
};

}  // namespace platform
