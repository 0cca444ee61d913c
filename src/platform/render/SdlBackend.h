// Draws a DrawList with an SDL_Renderer: every item becomes triangles for
// SDL_RenderGeometry (filled shapes and lines get a 2-pixel fading edge ring).
// Textures of the TextureStore (images, glyph atlas pages, line patterns) are
// uploaded on first use and again when their version changes; one backend per
// renderer owns its textures.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Tessellate.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Vertex;

namespace platform {

class SdlBackend {
  public:
    explicit SdlBackend(SDL_Renderer* renderer);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Clears (when list.clear) and draws the sorted list into the renderer's
    // current target. The camera's pixel size is taken from the target. Does
    // not present. With `damage`, the target still holds the previous frame
    // and only that box is drawn again (items wholly outside it are skipped).
    void Render(const DrawList& list, const PixelBox* damage = nullptr);
    // The host renders into a target that keeps its pixels from frame to
    // frame, so Render may redraw only what changed.
    void SetKeepsFrame(bool keeps) { keepsFrame_ = keeps; }
    bool KeepsFrame() const { return keepsFrame_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    // Triangles submitted by the last Render (for benchmarks and tests).
    size_t LastTriangleCount() const { return triangles_; }

  private:
    void DrawItemShape(const DrawItem& item, const Affine2& toPixel, bool world);
    void DrawText(const DrawItem& item, const TextShape& text, const Affine2& toPixel, bool world);
    void Use(TextureId texture, bool grey);
    void Flush();
    void HandOff();
    SDL_Texture* TextureFor(TextureId texture, bool grey);

    struct Cached {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
    };
    SDL_Renderer* renderer_;
    std::map<std::pair<TextureId, bool>, Cached> textures_;
    Mesh mesh_;
    TextureId current_ = 0;
    bool currentGrey_ = false;
    size_t triangles_ = 0;
    bool keepsFrame_ = false;
    std::vector<glm::vec2> scratch_;
    // Kept between frames so a steady scene allocates nothing per frame.
    std::vector<SDL_Vertex> sdlVertices_;
    std::vector<uint32_t> order_;
    std::vector<int> kept_;   // the triangles of a piece that reach the redrawn part
    bool partial_ = false;    // this Render redraws only clip_
    bool smallPart_ = false;  // ... and that is under a quarter of the target
    PixelBox clip_;
    // OpenGL renderers only: glFlush, to hand the rasteriser each finished
    // piece of the frame while the rest is still being built.
    void (*glFlush_)() = nullptr;
    size_t sinceHandOff_ = 0;
};

// An offscreen RGB888 surface with SDL's software renderer: the same pixels on
// every machine (screenshots, golden images, tests). Needs no video driver.
class SoftwareTarget {
  public:
    SoftwareTarget(int width, int height);
    ~SoftwareTarget();
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    bool Valid() const { return backend_ != nullptr; }
    const std::string& Error() const { return error_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    void Render(const DrawList& list);
    // The pixel at (x, y) as 0xRRGGBB.
    uint32_t Pixel(int x, int y) const;
    bool SavePng(const std::string& path, std::string* error = nullptr) const;
    SDL_Renderer* Renderer() const { return renderer_; }
    SdlBackend* Backend() const { return backend_; }

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SdlBackend* backend_ = nullptr;
    std::string error_;
};

}  // namespace platform
