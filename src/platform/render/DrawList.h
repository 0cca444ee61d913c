// The per-frame list of things to draw. The engine fills it each frame (world
// items seen through a Camera2D, then screen items on the UI canvas) and hands
// it to a backend (SdlBackend, SoftwareTarget). Nothing here knows about scene
// objects: an item is a shape, a colour, a 2D transform and a sort key.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Color.h"

namespace platform {

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 Translate(glm::vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(glm::vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 Rotate(float radians);
    // Translate * Rotate * Scale, the usual object transform.
    static Affine2 TRS(glm::vec2 position, float radians, glm::vec2 scale);

    glm::vec2 Apply(glm::vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    glm::vec2 ApplyVector(glm::vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const;  // (this * o)(p) = this(o(p))
    Affine2 Inverse() const;
    float Determinant() const { return a * d - b * c; }
    // Mean linear scale (sqrt |det|): how much a length grows on average.
    float MeanScale() const;

    bool operator==(const Affine2&) const = default;
};

// Orthographic camera: orthoSize is half the view height in world units.
// World y grows up, pixel y grows down.
struct Camera2D {
    float orthoSize = 9.0f;
    glm::vec2 center{0, 0};
    int pixelWidth = 1080;
    int pixelHeight = 1920;
    int bottomInset = 0;  // pixels at the bottom the world view leaves free

    int ViewHeight() const { return pixelHeight - bottomInset > 1 ? pixelHeight - bottomInset : 1; }
    float PixelsPerUnit() const { return ViewHeight() / (2.0f * orthoSize); }
    Affine2 WorldToPixel() const;
    glm::vec2 ScreenToWorld(glm::vec2 pixel) const { return WorldToPixel().Inverse().Apply(pixel); }
    glm::vec2 WorldToScreen(glm::vec2 world) const { return WorldToPixel().Apply(world); }

    bool operator==(const Camera2D&) const = default;
};

// The UI canvas: screen items are laid out in reference pixels (1080 x 1920)
// and scaled to the target with "match width or height" at 0.5, i.e. the scale
// is the geometric mean of the width ratio and the height ratio. The canvas then
// covers the whole target; on a wider screen it is wider than 1080 reference
// pixels, on a taller one taller than 1920 (CanvasSize tells by how much).
struct CanvasScaler {
    float referenceWidth = 1080.0f;
    float referenceHeight = 1920.0f;
    float match = 0.5f;  // 0 = match width, 1 = match height

    float ScaleFor(int pixelWidth, int pixelHeight) const;
    glm::vec2 CanvasSize(int pixelWidth, int pixelHeight) const;  // in reference pixels
    Affine2 CanvasToPixel(int pixelWidth, int pixelHeight) const;

    bool operator==(const CanvasScaler&) const = default;
};

enum class Space : uint8_t { World, Screen };

// Handle of a texture in the TextureStore (0 = none).
using TextureId = uint32_t;

struct PolygonShape {
    std::vector<glm::vec2> points;  // closed outline, either winding, convex or concave

    bool operator==(const PolygonShape&) const = default;
};

struct EllipseShape {
    glm::vec2 center{0, 0};
    glm::vec2 radii{0.5f, 0.5f};

    bool operator==(const EllipseShape&) const = default;
};

struct RoundRectShape {
    glm::vec2 min{0, 0};
    glm::vec2 max{1, 1};
    float radius = 0.1f;  // clamped to half the shorter side

    bool operator==(const RoundRectShape&) const = default;
};

enum class LinePattern : uint8_t { None, Stripes, Zigzag };

// A thick line like a line renderer: round joins with cornerVertices extra
// vertices per corner and round caps with capVertices (0 = sharp mitred corner,
// flat cap). Width is in the item's local units.
struct PolylineShape {
    std::vector<glm::vec2> points;
    float width = 0.1f;
    int cornerVertices = 5;
    int capVertices = 5;
    bool closed = false;
    // Optional scrolling pattern drawn over the line (electric beams): one
    // period spans patternLength local units along the line, patternOffset
    // (in periods, usually time * speed) scrolls it.
    LinePattern pattern = LinePattern::None;
    float patternLength = 1.0f;
    float patternOffset = 0.0f;
    Color patternColor{1, 1, 1, 1};

    bool operator==(const PolylineShape&) const = default;
};

// A textured quad: corners p0..p3 (in order around the quad) with their UVs.
struct QuadShape {
    TextureId texture = 0;
    glm::vec2 p[4];
    glm::vec2 uv[4]{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

    bool operator==(const QuadShape&) const = default;
};

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

// An image in a rect (min = the corner with the smaller coordinates in local space;
// uv (0,0) is the texture's top-left and maps to (min.x, max.y) in world space
// and to (min.x, min.y) in screen space, so images are upright in both).
struct ImageShape {
    TextureId texture = 0;
    glm::vec2 min{0, 0};
    glm::vec2 max{1, 1};
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;
    // Horizontal: from the left (else right); vertical: from the bottom (else top);
    // radial: starts at the top, clockwise when fillClockwise.
    bool fillFromStart = true;
    bool fillClockwise = true;
    bool grey = false;  // desaturated (locked shop icons)

    bool operator==(const ImageShape&) const = default;
};

enum class FontFace : uint8_t { Regular, Bold };
enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

struct TextStyle {
    FontFace face = FontFace::Regular;
    float fontSize = 40.0f;  // local units (reference pixels on the canvas)
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    bool richText = true;
    bool bestFit = false;  // shrink (down to minSize) until the text fits the rect
    float bestFitMinSize = 10.0f;

    bool operator==(const TextStyle&) const = default;
};

// Text in a rect. On the canvas (y down) min is the top-left corner; in the
// world (y up) min is the bottom-left corner; either way glyphs are upright.
struct TextShape {
    std::string text;  // UTF-8, with <color=...> tags when style.richText
    glm::vec2 min{0, 0};
    glm::vec2 max{100, 100};
    TextStyle style;

    bool operator==(const TextShape&) const = default;
};

using Shape =
    std::variant<PolygonShape, EllipseShape, RoundRectShape, PolylineShape, QuadShape, ImageShape, TextShape>;

struct DrawItem {
    Space space = Space::World;
    int layer = 0;  // sorting layer
    int order = 0;  // order in layer
    Color color;
    Affine2 transform;  // local -> world (World) or local -> canvas (Screen)
    Shape shape;

    bool operator==(const DrawItem&) const = default;
};

// A box on the target, in pixels (x right, y down).
struct PixelBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    PixelBox Union(const PixelBox& o) const;
    bool Overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class DrawList {
  public:
    void Clear() { items_.clear(); }
    DrawItem& Add(DrawItem item);
    // Any shape (sprites hold a list of them).
    DrawItem& Add(Space space, Shape shape, Color color, const Affine2& t = {}, int layer = 0, int order = 0);

    DrawItem& Polygon(Space space, std::vector<glm::vec2> points, Color color, const Affine2& t = {},
                      int layer = 0, int order = 0);
    DrawItem& Ellipse(Space space, glm::vec2 center, glm::vec2 radii, Color color, const Affine2& t = {},
                      int layer = 0, int order = 0);
    DrawItem& Circle(Space space, glm::vec2 center, float radius, Color color, const Affine2& t = {},
                     int layer = 0, int order = 0) {
        return Ellipse(space, center, {radius, radius}, color, t, layer, order);
    }
    DrawItem& RoundRect(Space space, glm::vec2 min, glm::vec2 max, float radius, Color color,
                        const Affine2& t = {}, int layer = 0, int order = 0);
    DrawItem& Polyline(Space space, PolylineShape line, Color color, const Affine2& t = {}, int layer = 0,
                       int order = 0);
    DrawItem& Quad(Space space, QuadShape quad, Color color, const Affine2& t = {}, int layer = 0,
                   int order = 0);
    DrawItem& Image(Space space, ImageShape image, Color color, const Affine2& t = {}, int layer = 0,
                    int order = 0);
    DrawItem& Text(Space space, TextShape text, Color color, const Affine2& t = {}, int layer = 0,
                   int order = 0);

    const std::vector<DrawItem>& Items() const { return items_; }
    size_t Size() const { return items_.size(); }
    // Indices of the items in drawing order: by space (world first), then
    // layer, then order, then insertion.
    std::vector<uint32_t> SortedOrder() const;
    void SortedOrder(std::vector<uint32_t>& out) const;  // the same into a reused buffer

    // Where the item paints on a target of the given size (with room for its
    // soft edges); false when that is not known, as for text that may run past its rect.
    bool ItemBounds(const DrawItem& item, int pixelWidth, int pixelHeight, PixelBox& out) const;
    // The part of the target where `after` can differ from `before` (empty
    // when they are the same); nothing when anywhere may differ.
    static std::optional<PixelBox> Damage(const DrawList& before, const DrawList& after, int pixelWidth,
                                          int pixelHeight);
    // The same part as separate boxes: each changed item's old and new
    // place, merged only where boxes overlap or nearly touch (within
    // kNearDamage pixels), so changes far apart are redrawn apart. At most
    // kMaxDamageParts boxes; empty when nothing changed, nothing when
    // anywhere may differ. Items invisible before and after (wholly
    // transparent, or off the target) change nothing.
    static constexpr float kNearDamage = 16.0f;
    static constexpr size_t kMaxDamageParts = 8;
    static std::optional<std::vector<PixelBox>> DamageParts(const DrawList& before, const DrawList& after,
                                                            int pixelWidth, int pixelHeight);

    // How far, in target pixels, anything in `after` moved from where it is
    // in `before`: the largest shift of any outline point, line width, fill
    // edge or pattern phase, and colours counted by the 8-bit steps they
    // reach the target in (any step is visible, so it counts as infinite).
    // 0 for the same picture; infinite where the change is not a move
    // (items added, removed or reordered, other text or textures, the canvas
    // or clear changed). Each list maps the world through its own camera,
    // so a panning camera counts by how far the view moved.
    static float VisibleShift(const DrawList& before, const DrawList& after, int pixelWidth, int pixelHeight);

    // Same items, camera, canvas and clear: the same picture (given the same textures).
    bool operator==(const DrawList& other) const = default;

    // Set before the frame is rendered (the screen mapping of world items).
    Camera2D camera;
    CanvasScaler canvas;
    Color clearColor{0.1f, 0.1f, 0.12f, 1.0f};
    bool clear = true;

  private:
    std::vector<DrawItem> items_;
};

}  // namespace platform
