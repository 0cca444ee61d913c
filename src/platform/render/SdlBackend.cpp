/*
 * Turns a sorted DrawList into triangles and submits them to an SDL_Renderer, either for the whole
 * target or for one damaged box. Render picks the order, looks for the topmost item that hides
 * everything under it, then passes each remaining item to DrawItemShape, which appends pixel-space
 * triangles to the shared mesh. That mesh holds triangles of one texture at a time: Use flushes it
 * when the texture changes, HandOff when enough has piled up, and Render once more at the end.
 * Textures are made and brought up to date at flush time, not when an item is added.
 * SoftwareTarget wraps the same backend around an offscreen surface whose pixels can be read back.
 */
#include "platform/render/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/common.hpp>

#include "platform/render/Font.h"
#include "platform/render/Png.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TextureStore.h"

namespace platform {

namespace {
// Clamps first, so a tint above 1 gives 255 instead of wrapping; 0.5 becomes 127.5 and rounds to
// 128.
Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// About a thousand triangles per piece: smaller pieces cost more in flushes
// than they win (measured on chapter 3 with llvmpipe).
constexpr size_t kHandOffTriangles = 1000;

// Tests only b and c, so a flipped y axis still passes while a quarter turn does not. DrawText
// uses it to decide whether glyphs may be snapped to whole pixels.
bool AxisAligned(const Affine2& t) {
    return std::fabs(t.b) < 1e-6f && std::fabs(t.c) < 1e-6f;
}

// Whether the item paints the whole box lo..hi of the target in one opaque
// colour (a wall or backdrop scaled to cover the view, a panel behind the
// part drawn again): then nothing under it shows there.
bool CoversBox(const DrawItem& item, const Affine2& toPixel, glm::vec2 lo, glm::vec2 hi) {
    // Anything translucent lets the layers below show through, so it can never replace them.
    if (item.color.a < 1.0f) return false;
    // A cheap first test with the four mapped corners. The shape lies inside its own box, so if
    // the box fails to cover the target the shape fails too, and no outline has to be built.
    auto boxCovers = [&](glm::vec2 min, glm::vec2 max) {
        const glm::vec2 box[4] = {toPixel.Apply(min), toPixel.Apply({max.x, min.y}), toPixel.Apply(max),
                                  toPixel.Apply({min.x, max.y})};
        return OutlineCoversRect(box, lo, hi);
    };
    if (const auto* rr = std::get_if<RoundRectShape>(&item.shape)) {
        return boxCovers(rr->min, rr->max) &&
               OutlineCoversRect(RoundRectOutline(rr->min, rr->max, rr->radius, toPixel), lo, hi);
    }
    if (const auto* poly = std::get_if<PolygonShape>(&item.shape)) {
        // Fewer than three points enclose no area, and the next line reads points[0], which an
        // empty polygon does not have.
        if (poly->points.size() < 3) return false;
        glm::vec2 min = poly->points[0], max = min;
        for (glm::vec2 p : poly->points) min = glm::min(min, p), max = glm::max(max, p);
        if (!boxCovers(min, max)) return false;
        std::vector<glm::vec2> pts;
        pts.reserve(poly->points.size());
        for (glm::vec2 p : poly->points) pts.push_back(toPixel.Apply(p));
        return OutlineCoversRect(pts, lo, hi);
    }
    if (const auto* ell = std::get_if<EllipseShape>(&item.shape)) {
        return boxCovers(ell->center - ell->radii, ell->center + ell->radii) &&
               OutlineCoversRect(EllipseOutline(ell->center, ell->radii, toPixel), lo, hi);
    }
    // Lines, quads, images and text end here: their colour alone does not tell that they fill the
    // box with one opaque colour, since a texture may have holes.
    return false;
}
}  // namespace

// The six-letter compare accepts "opengl" as well as the "opengles" drivers. With any other
// renderer, or none, glFlush_ stays null and HandOff does nothing.
SdlBackend::SdlBackend(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
        std::strncmp(info.name, "opengl", 6) == 0)
        glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
}

// A GL driver that rasterises on the CPU (llvmpipe) starts only when told to
// flush; without this the whole frame is tessellated and binned before one
// pixel is drawn. Handing off every few hundred triangles lets the pixels of
// the first pieces (the background's big fills) be drawn in parallel with the
// rest being built.
void SdlBackend::HandOff() {
    // (A small redrawn part has no big fills to overlap; each flush would only wake the threads.)
    if (!glFlush_ || smallPart_ || sinceHandOff_ + mesh_.indices.size() / 3 < kHandOffTriangles) return;
    // The order matters: Flush moves our mesh into SDL's queue, SDL_RenderFlush passes that queue
    // to GL, and only then has glFlush something to start on. With 700 triangles submitted since
    // the last hand-off and 900 indices waiting, 700 + 300 reaches the limit of 1000.
    Flush();
    SDL_RenderFlush(renderer_);
    glFlush_();
    sinceHandOff_ = 0;
}

// Must run while the renderer is still alive, because destroying an SDL renderer also frees its
// textures and these pointers would then dangle.
SdlBackend::~SdlBackend() {
    for (auto& [key, cached] : textures_)
        if (cached.texture) SDL_DestroyTexture(cached.texture);
}

// Returns the texture for a store image, created or refreshed as needed, or null when the store
// has no usable image or SDL cannot create one. The grey flag is part of the key, so the coloured
// and grey forms of one id are cached side by side.
SDL_Texture* SdlBackend::TextureFor(TextureId id, bool grey) {
    TextureStore& store = TextureStore::Shared();
    const RgbaImage* img = grey ? store.Grey(id) : store.Get(id);
    if (!img || img->width <= 0 || img->height <= 0) return nullptr;
    Cached& c = textures_[{id, grey}];
    uint64_t version = store.Version(id);
    // An SDL texture cannot be resized, so an image that has grown or shrunk needs a new one.
    if (c.texture) {
        int w = 0, h = 0;
        SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h);
        if (w != img->width || h != img->height) {
            SDL_DestroyTexture(c.texture);
            c.texture = nullptr;
        }
    }
    if (!c.texture) {
        c.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img->width,
                                      img->height);
        if (!c.texture) return nullptr;
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        // A new texture has no pixels yet. Version 0 makes it differ from any other store version,
        // which triggers the upload below.
        c.version = 0;
    }
    if (c.version != version) {
        // Only the part that changed, when the store knows it (new glyphs in an atlas).
        TexelRect part;
        if (!grey && store.ChangedSince(id, c.version, part)) {
            // An empty part means that no texel changed: nothing is uploaded, but the version is
            // still recorded below. Grey copies do not take this path and are uploaded whole.
            if (!part.Empty()) {
                SDL_Rect r{part.x, part.y, part.width, part.height};
                // The source pointer starts at the part's first texel, but the pitch is that of
                // the full image: in an atlas 512 wide, each row of a 20-texel part starts 2048
                // bytes after the one before.
                SDL_UpdateTexture(c.texture, &r, img->At(part.x, part.y), img->width * 4);
            }
        } else {
            SDL_UpdateTexture(c.texture, nullptr, img->pixels.data(), img->width * 4);
        }
        c.version = version;
    }
    return c.texture;
}

// Call this before adding vertices and before reading the mesh size for a base index: a change of
// texture flushes and empties the mesh. Grey counts as a change even for the same id.
void SdlBackend::Use(TextureId texture, bool grey) {
    if (texture == current_ && grey == currentGrey_) return;
    Flush();
    current_ = texture;
    currentGrey_ = grey;
}

// Submits the waiting mesh as one SDL_RenderGeometry call with the current texture, then empties
// it. Vertices are already in target pixels here.
void SdlBackend::Flush() {
    if (mesh_.indices.empty()) {
        mesh_.Clear();
        return;
    }
    SDL_Texture* tex = current_ ? TextureFor(current_, currentGrey_) : nullptr;
    // Texture coordinates stay half a texel inside the texture: SDL's software
    // renderer reads past the last row or column at exactly 1.0 (and crashes),
    // and an inset edge never bleeds into the neighbouring atlas cell.
    float uMin = 0, uMax = 1, vMin = 0, vMax = 1;
    if (tex) {
        int tw = 1, th = 1;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // For a texture 256 texels wide, u is kept between about 0.00195 and 0.99805.
        uMin = 0.5f / static_cast<float>(tw);
        uMax = 1.0f - uMin;
        vMin = 0.5f / static_cast<float>(th);
        vMax = 1.0f - vMin;
    }
    std::vector<SDL_Vertex>& verts = sdlVertices_;
    verts.resize(mesh_.vertices.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        const MeshVertex& v = mesh_.vertices[i];
        verts[i].position = {v.pos.x, v.pos.y};
        verts[i].color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
        verts[i].tex_coord = {std::clamp(v.uv.x, uMin, uMax), std::clamp(v.uv.y, vMin, vMax)};
    }
    const std::vector<int>* indices = &mesh_.indices;
    if (partial_) {
        // Only triangles that reach the redrawn part: the rest would be set up and binned for nothing.
        kept_.clear();
        // Only indices are filtered. The vertex array is sent whole, so the kept indices still
        // point at the right vertices.
        for (size_t i = 0; i + 2 < mesh_.indices.size(); i += 3) {
            const glm::vec2 a = mesh_.vertices[mesh_.indices[i]].pos,
                            b = mesh_.vertices[mesh_.indices[i + 1]].pos,
                            c = mesh_.vertices[mesh_.indices[i + 2]].pos;
            // One pixel of margin on each side keeps triangles that only touch the border of the
            // part: corners from x 10 to 20 are tested as 9 to 21.
            const PixelBox box{std::min({a.x, b.x, c.x}) - 1, std::min({a.y, b.y, c.y}) - 1,
                               std::max({a.x, b.x, c.x}) + 1, std::max({a.y, b.y, c.y}) + 1};
            if (box.Overlaps(clip_))
                kept_.insert(kept_.end(), mesh_.indices.begin() + i, mesh_.indices.begin() + i + 3);
        }
        indices = &kept_;
    }
    // Texture 0 means plain colour. When a real texture could not be had, its triangles are
    // dropped, since SDL would paint them as solid shapes without it.
    if ((current_ == 0 || tex) && !indices->empty()) {
        SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()), indices->data(),
                           static_cast<int>(indices->size()));
        triangles_ += indices->size() / 3;
        sinceHandOff_ += indices->size() / 3;
    }
    mesh_.Clear();
}

// The backend's drawing state is set up afresh on each call that has something to draw. With
// damage, the clip rectangle limits the pixels, while the bounds test per item and the triangle
// test in Flush save work.
void SdlBackend::Render(const DrawList& list, const PixelBox* damage) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Rect clip{0, 0, w, h};
    if (damage) {
        // Rounds outward to whole pixels and cuts to the target, so partly touched pixels are
        // redrawn as well: 10.3 to 20.2 becomes 10 to 21.
        int x0 = std::max(0, static_cast<int>(std::floor(damage->x0)));
        int y0 = std::max(0, static_cast<int>(std::floor(damage->y0)));
        int x1 = std::min(w, static_cast<int>(std::ceil(damage->x1)));
        int y1 = std::min(h, static_cast<int>(std::ceil(damage->y1)));
        if (x1 <= x0 || y1 <= y0) return;  // nothing to draw again
        clip = {x0, y0, x1 - x0, y1 - y0};
        SDL_RenderSetClipRect(renderer_, &clip);
    }
    const PixelBox clipBox{static_cast<float>(clip.x), static_cast<float>(clip.y),
                           static_cast<float>(clip.x + clip.w), static_cast<float>(clip.y + clip.h)};
    triangles_ = 0;
    sinceHandOff_ = 0;
    partial_ = damage != nullptr;
    // For an 800 x 600 target, a part of 400 x 300 is exactly a quarter and does not count as
    // small; 400 x 299 does.
    smallPart_ = partial_ && 4 * clip.w * clip.h < w * h;
    clip_ = clipBox;
    // A copy, because the list is const and its camera may carry another pixel size than this
    // target.
    Camera2D camera = list.camera;
    camera.pixelWidth = w;
    camera.pixelHeight = h;
    const Affine2 worldToPixel = camera.WorldToPixel();
    const Affine2 canvasToPixel = list.canvas.CanvasToPixel(w, h);
    current_ = 0;
    currentGrey_ = false;
    mesh_.Clear();
    list.SortedOrder(order_);
    auto toPixel = [&](const DrawItem& item) {
        return (item.space == Space::World ? worldToPixel : canvasToPixel) * item.transform;
    };
    // The last item covering the whole part drawn (all the target, or the
    // damaged box) hides the clear and everything before it there. It is
    // drawn as one unblended quad: on a CPU rasteriser that saves a clear and
    // a blend of every layer under it.
    size_t first = 0;
    const glm::vec2 lo{clipBox.x0, clipBox.y0}, hi{clipBox.x1, clipBox.y1};
    // Goes from the topmost item down and stops at the first cover. If it sits at position 6 of
    // 10, first becomes 7: the quad below stands for items 0 to 6 and the loop draws 7 to 9. Zero
    // means no cover was found.
    for (size_t k = order_.size(); k-- > 0;) {
        const DrawItem& item = list.Items()[order_[k]];
        if (CoversBox(item, toPixel(item), lo, hi)) {
            first = k + 1;
            break;
        }
    }
    if (first > 0) {
        const Color& c = list.Items()[order_[first - 1]].color;
        const SDL_Color sc{ToByte(c.r), ToByte(c.g), ToByte(c.b), 255};
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        // Spans the whole target even when only a part is redrawn; the clip rectangle trims it.
        const SDL_Vertex quad[4] = {
            {{0, 0}, sc, {0, 0}}, {{fw, 0}, sc, {0, 0}}, {{fw, fh}, sc, {0, 0}}, {{0, fh}, sc, {0, 0}}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        // Geometry without a texture uses the renderer's draw blend mode, so this is what makes
        // the quad overwrite instead of blend.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, nullptr, quad, 4, indices, 6);
        triangles_ += 2;
    } else if (list.clear) {
        SDL_SetRenderDrawColor(renderer_, ToByte(list.clearColor.r), ToByte(list.clearColor.g),
                               ToByte(list.clearColor.b), 255);
        if (damage) {  // a clear ignores the clip rectangle; a fill keeps to it
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(renderer_, &clip);
        } else {
            SDL_RenderClear(renderer_);
        }
    }
    // Needed after either branch above, or untextured shapes would lose their soft edges and
    // translucency. Textures carry their own blend mode, set in TextureFor.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    PixelBox bounds;
    for (size_t k = first; k < order_.size(); ++k) {
        const DrawItem& item = list.Items()[order_[k]];
        // An item for which ItemBounds returns false is drawn, not skipped.
        if (damage && list.ItemBounds(item, w, h, bounds) && !bounds.Overlaps(clipBox)) continue;
        DrawItemShape(item, toPixel(item), item.space == Space::World);
        HandOff();
    }
    // Submits what is still waiting. It must come before partial_ is reset, which Flush reads, and
    // before the clip rectangle is lifted.
    Flush();
    partial_ = smallPart_ = false;
    if (damage) SDL_RenderSetClipRect(renderer_, nullptr);
}

// Appends one item to the mesh in target pixels. Each branch calls Use first, so its triangles
// join a mesh with the right texture.
void SdlBackend::DrawItemShape(const DrawItem& item, const Affine2& toPixel, bool world) {
    const Color& color = item.color;
    if (color.a <= 0.0f) return;
    // The result refers to scratch_, so it holds only until the next call of mapped.
    auto mapped = [&](const std::vector<glm::vec2>& pts) -> std::vector<glm::vec2>& {
        scratch_.clear();
        for (const glm::vec2& p : pts) scratch_.push_back(toPixel.Apply(p));
        return scratch_;
    };
    if (const auto* poly = std::get_if<PolygonShape>(&item.shape)) {
        Use(0, false);
        FillPolygon(mesh_, mapped(poly->points), color);
    } else if (const auto* ell = std::get_if<EllipseShape>(&item.shape)) {
        Use(0, false);
        FillConvex(mesh_, EllipseOutline(ell->center, ell->radii, toPixel), color);
    } else if (const auto* rr = std::get_if<RoundRectShape>(&item.shape)) {
        Use(0, false);
        FillConvex(mesh_, RoundRectOutline(rr->min, rr->max, rr->radius, toPixel), color);
    } else if (const auto* line = std::get_if<PolylineShape>(&item.shape)) {
        Use(0, false);
        // A line has one width but the transform may scale x and y differently, so the mean is
        // used: a width of 0.1 at 50 pixels per unit gives 5 pixels.
        float scale = toPixel.MeanScale();
        std::vector<glm::vec2>& pts = mapped(line->points);
        StrokePolyline(mesh_, pts, line->width * scale, line->cornerVertices, line->capVertices, line->closed,
                       color);
        if (line->pattern != LinePattern::None) {
            std::vector<glm::vec2> strip = pts;
            // PatternStrip is not told that the line is closed, so the first point is repeated to
            // carry the pattern over the last side.
            if (line->closed && !strip.empty()) strip.push_back(strip.front());
            // The switch of texture flushes the plain stroke first, which puts the pattern on top
            // of it.
            Use(TextureStore::Shared().Pattern(line->pattern), false);
            Color pc = line->patternColor;
            // The pattern fades with the line: 0.5 of its own on a line at 0.5 gives 0.25.
            pc.a *= color.a;
            PatternStrip(mesh_, strip, line->width * scale, line->patternLength * scale, line->patternOffset,
                         pc);
        }
    } else if (const auto* quad = std::get_if<QuadShape>(&item.shape)) {
        Use(quad->texture, false);
        // Read after Use, which may have emptied the mesh; the four corners are then base to base
        // + 3.
        int base = static_cast<int>(mesh_.vertices.size());
        for (int k = 0; k < 4; ++k) mesh_.AddVertex(toPixel.Apply(quad->p[k]), color, quad->uv[k]);
        mesh_.AddTriangle(base, base + 1, base + 2);
        mesh_.AddTriangle(base, base + 2, base + 3);
    } else if (const auto* img = std::get_if<ImageShape>(&item.shape)) {
        Use(img->texture, img->grey);
        if (img->texture == 0) {
            // No picture: a plain rectangle in the image's colour.
            glm::vec2 corners[4] = {img->min, {img->max.x, img->min.y}, img->max, {img->min.x, img->max.y}};
            std::vector<glm::vec2> pts;
            for (glm::vec2 c : corners) pts.push_back(toPixel.Apply(c));
            FillPolygon(mesh_, pts, color, 0.0f);
        } else {
            ImageMesh(mesh_, *img, toPixel, world, color);
        }
    } else if (const auto* text = std::get_if<TextShape>(&item.shape)) {
        DrawText(item, *text, toPixel, world);
    }
}

// Lays the text out in target pixels, so glyph bitmaps are made at the size they are shown.
// Positions then go back to local units and through toPixel, which adds the item's place and
// rotation.
void SdlBackend::DrawText(const DrawItem& item, const TextShape& text, const Affine2& toPixel, bool world) {
    Font* font = Font::Get(text.style.face);
    if (!font || text.text.empty()) return;
    const float s = toPixel.MeanScale();
    // Also stops NaN, and keeps toLocal from dividing by zero.
    if (!(s > 0.0f)) return;
    TextStyle style = text.style;
    // Sizes become whole pixels, at least 1: a font size of 14 at scale 1.3 is 18.2 and is laid
    // out as 18.
    style.fontSize = std::max(1.0f, std::round(style.fontSize * s));
    style.bestFitMinSize = std::max(1.0f, std::round(style.bestFitMinSize * s));
    glm::vec2 rect = (text.max - text.min) * s;
    TextLayoutResult layout = LayoutText(*font, text.text, style, rect, item.color);
    // Clamped before the cast: a text scaled past reason still draws (at most 4096 px).
    const int pixelSize = static_cast<int>(std::lround(std::clamp(layout.fontSize, 1.0f, 4096.0f)));
    // Layout pixels (y down from the rect's top-left) to local units.
    auto toLocal = [&](glm::vec2 p) {
        // World y points up and canvas y down. At s = 50, a point 25 pixels below the top is max.y
        // - 0.5 in the world and min.y + 0.5 on the canvas.
        return glm::vec2{text.min.x + p.x / s, world ? text.max.y - p.y / s : text.min.y + p.y / s};
    };
    const bool snap = AxisAligned(toPixel);
    for (const PlacedGlyph& g : layout.glyphs) {
        const GlyphBitmap& bmp = font->Glyph(g.codepoint, pixelSize);
        // Page 0 would select plain colour and paint the glyph as a solid box.
        if (bmp.page == 0) continue;
        Use(bmp.page, false);
        glm::vec2 q[4];
        if (snap) {
            // Rounds the pen, then adds the bitmap's own offset, so texels fall on whole pixels
            // and the text stays sharp: a pen at 100.4 with x0 = 2 starts at 102.
            glm::vec2 origin = toPixel.Apply(toLocal(g.pen));
            origin = {std::round(origin.x) + bmp.x0, std::round(origin.y) + bmp.y0};
            q[0] = origin;
            q[1] = origin + glm::vec2{bmp.width, 0};
            q[2] = origin + glm::vec2{bmp.width, bmp.height};
            q[3] = origin + glm::vec2{0, bmp.height};
        } else {
            // Rotated or skewed text cannot line up with the pixel grid, so all four corners are
            // mapped without rounding.
            glm::vec2 o = g.pen + glm::vec2{bmp.x0, bmp.y0};
            glm::vec2 corners[4] = {o, o + glm::vec2{bmp.width, 0}, o + glm::vec2{bmp.width, bmp.height},
                                    o + glm::vec2{0, bmp.height}};
            for (int k = 0; k < 4; ++k) q[k] = toPixel.Apply(toLocal(corners[k]));
        }
        glm::vec2 uv[4] = {bmp.uvMin, {bmp.uvMax.x, bmp.uvMin.y}, bmp.uvMax, {bmp.uvMin.x, bmp.uvMax.y}};
        int base = static_cast<int>(mesh_.vertices.size());
        for (int k = 0; k < 4; ++k) mesh_.AddVertex(q[k], g.color, uv[k]);
        mesh_.AddTriangle(base, base + 1, base + 2);
        mesh_.AddTriangle(base, base + 2, base + 3);
    }
}

// Each step that fails leaves its reason in error_ and backend_ null, so Valid() is false; the
// destructor frees whatever was made before.
SoftwareTarget::SoftwareTarget(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) {
        error_ = "bad target size";
        return;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface_) {
        error_ = std::string("SDL_CreateRGBSurfaceWithFormat failed: ") + SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = std::string("SDL_CreateSoftwareRenderer failed: ") + SDL_GetError();
        return;
    }
    backend_ = new SdlBackend(renderer_);
}

// Reverse order of creation: the backend's textures belong to the renderer, and the renderer draws
// into the surface.
SoftwareTarget::~SoftwareTarget() {
    delete backend_;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareTarget::Render(const DrawList& list) {
    if (!backend_) return;
    backend_->Render(list);
    // Nothing presents an offscreen target, and SDL keeps queued draw commands
    // until something does: run them now.
    SDL_RenderFlush(renderer_);
}

// Outside the target, or without a surface, the result is 0, which cannot be told from a black
// pixel.
uint32_t SoftwareTarget::Pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Steps by the surface's pitch, since SDL may pad rows beyond width * 4 bytes.
    const auto* row =
        static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
    // The format has 32 bits per pixel with the top byte unused; the mask drops it.
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
}

bool SoftwareTarget::SavePng(const std::string& path, std::string* error) const {
    if (!renderer_) {
        if (error) *error = error_;
        return false;
    }
    // The namespace is needed: inside the class, the plain name finds this method instead of the
    // free function.
    return platform::SavePng(renderer_, path, error);
}

}  // namespace platform
