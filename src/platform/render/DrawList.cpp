/*
 * Collects shapes to draw and compares two such lists, telling which pixel boxes need painting
 * again and how far anything visibly moved. Items stay in the order they were added; drawing order
 * is a separate list of sorted indices. Both comparisons pair items by index, so they mean
 * something only when the two lists were built in the same sequence. Geometry reaches pixels
 * through the item's own transform first, then the camera's for world items or the canvas's for
 * the rest.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <iterator>
#include <limits>
#include <numeric>

#include "platform/render/Font.h"
#include "platform/render/Tessellate.h"
#include "platform/render/TextLayout.h"

namespace platform {

// The fields are stored by column: x' = a*x + c*y + tx and y' = b*x + d*y + ty. A quarter turn
// gives {0, 1, -1, 0}, which sends (1, 0) to (0, 1).
Affine2 Affine2::Rotate(float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

// Scales first, then rotates, then moves. With position (5, 0), a quarter turn and scale (2, 1),
// the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Affine2 Affine2::TRS(glm::vec2 position, float radians, glm::vec2 scale) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c * scale.x, s * scale.x, -s * scale.y, c * scale.y, position.x, position.y};
}

// The product applies `o` first and this transform second, so `o`'s translation is itself turned
// and scaled before tx and ty are added. Swapping the operands gives another result.
Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::Inverse() const {
    float det = Determinant();
    // A transform that flattens the plane has no inverse; a default-constructed one is returned
    // instead of dividing by zero.
    if (det == 0.0f) return {};
    float id = 1.0f / det;
    Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The inverse must bring (tx, ty) back to the origin, so its translation comes from the
    // already inverted a, b, c and d.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

// The determinant is the factor by which areas grow, so its root is one length factor for an
// uneven scale: scales 2 and 8 give 4. The absolute value keeps mirrored transforms positive, as
// the camera's flipped y makes the determinant negative.
float Affine2::MeanScale() const {
    return std::sqrt(std::fabs(Determinant()));
}

// World y grows upward and pixel y downward, hence -ppu. The offsets put the camera's centre in
// the middle of the view: at 800 pixels wide, ppu 100 and center.x 2, tx is 200, so world x 2
// lands on pixel 400.
Affine2 Camera2D::WorldToPixel() const {
    float ppu = PixelsPerUnit();
    return {ppu, 0, 0, -ppu, pixelWidth * 0.5f - center.x * ppu, ViewHeight() * 0.5f + center.y * ppu};
}

// Blends the width and height ratios as logarithms, so doubling and halving weigh the same. A
// match of 0 follows the width, 1 the height, and 0.5 takes the geometric mean: ratios 4 and 1
// give 2. Sizes must be above zero for the logarithms to be finite.
float CanvasScaler::ScaleFor(int pixelWidth, int pixelHeight) const {
    float lw = std::log2(pixelWidth / referenceWidth);
    float lh = std::log2(pixelHeight / referenceHeight);
    return std::exp2(lw + (lh - lw) * match);
}

glm::vec2 CanvasScaler::CanvasSize(int pixelWidth, int pixelHeight) const {
    float s = ScaleFor(pixelWidth, pixelHeight);
    return {pixelWidth / s, pixelHeight / s};
}

// Only a scale, with no flip or offset: canvas y grows downward from the same corner as pixel y.
Affine2 CanvasScaler::CanvasToPixel(int pixelWidth, int pixelHeight) const {
    float s = ScaleFor(pixelWidth, pixelHeight);
    return Affine2::Scale({s, s});
}

// The reference is to the element held in items_, so finish with it before adding another item,
// which may move the storage.
DrawItem& DrawList::Add(DrawItem item) {
    items_.push_back(std::move(item));
    return items_.back();
}

namespace {
// Shared by the typed adders below. Fields not set here keep DrawItem's defaults, and a caller can
// still change them through the reference the adder returns.
DrawItem Make(Space space, Shape shape, Color color, const Affine2& t, int layer, int order) {
    DrawItem item;
    item.space = space;
    item.layer = layer;
    item.order = order;
    item.color = color;
    item.transform = t;
    item.shape = std::move(shape);
    return item;
}
}  // namespace

DrawItem& DrawList::Polygon(Space space, std::vector<glm::vec2> points, Color color, const Affine2& t,
                            int layer, int order) {
    return Add(Make(space, PolygonShape{std::move(points)}, color, t, layer, order));
}

DrawItem& DrawList::Add(Space space, Shape shape, Color color, const Affine2& t, int layer, int order) {
    return Add(Make(space, std::move(shape), color, t, layer, order));
}

DrawItem& DrawList::Ellipse(Space space, glm::vec2 center, glm::vec2 radii, Color color, const Affine2& t,
                            int layer, int order) {
    return Add(Make(space, EllipseShape{center, radii}, color, t, layer, order));
}
DrawItem& DrawList::RoundRect(Space space, glm::vec2 min, glm::vec2 max, float radius, Color color,
                              const Affine2& t, int layer, int order) {
    return Add(Make(space, RoundRectShape{min, max, radius}, color, t, layer, order));
}
DrawItem& DrawList::Polyline(Space space, PolylineShape line, Color color, const Affine2& t, int layer,
                             int order) {
    return Add(Make(space, std::move(line), color, t, layer, order));
}
DrawItem& DrawList::Quad(Space space, QuadShape quad, Color color, const Affine2& t, int layer, int order) {
    return Add(Make(space, quad, color, t, layer, order));
}
DrawItem& DrawList::Image(Space space, ImageShape image, Color color, const Affine2& t, int layer,
                          int order) {
    return Add(Make(space, image, color, t, layer, order));
}
DrawItem& DrawList::Text(Space space, TextShape text, Color color, const Affine2& t, int layer, int order) {
    return Add(Make(space, std::move(text), color, t, layer, order));
}

std::vector<uint32_t> DrawList::SortedOrder() const {
    std::vector<uint32_t> idx;
    SortedOrder(idx);
    return idx;
}

// Refills the caller's vector, so one kept between calls saves allocations. Space is compared
// before layer, so no layer value lifts an item out of its space. The sort is stable: items equal
// in all three keys keep the order they were added in. Layers 0, -10, 0 in one space with equal
// orders give indices 1, 0, 2.
void DrawList::SortedOrder(std::vector<uint32_t>& idx) const {
    idx.resize(items_.size());
    std::iota(idx.begin(), idx.end(), 0u);
    std::stable_sort(idx.begin(), idx.end(), [this](uint32_t l, uint32_t r) {
        const DrawItem& a = items_[l];
        const DrawItem& b = items_[r];
        if (a.space != b.space) return a.space < b.space;
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.order < b.order;
    });
}

PixelBox PixelBox::Union(const PixelBox& o) const {
    // An empty box must add nothing, or its coordinates would stretch the result. This lets a
    // union be gathered starting from a default box.
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

namespace {

// Room for the 2-pixel soft edge, round joins past a point and rounding.
constexpr float kEdgeRoom = 4.0f;

// Finds a box in the item's own units, before any transform. False means no box can be told, which
// is the case for a shape without points and for text.
bool LocalBox(const Shape& shape, glm::vec2& min, glm::vec2& max) {
    auto points = [&](const glm::vec2* pts, size_t n, float grow) {
        if (n == 0) return false;
        min = max = pts[0];
        for (size_t i = 0; i < n; ++i) min = glm::min(min, pts[i]), max = glm::max(max, pts[i]);
        min -= glm::vec2(grow);
        max += glm::vec2(grow);
        return true;
    };
    if (const auto* poly = std::get_if<PolygonShape>(&shape))
        return points(poly->points.data(), poly->points.size(), 0);
    // Half the width would reach the edge of a straight stroke; growing by all of it leaves as
    // much again for joins and caps.
    if (const auto* line = std::get_if<PolylineShape>(&shape))
        return points(line->points.data(), line->points.size(), line->width);
    if (const auto* ell = std::get_if<EllipseShape>(&shape)) {
        // The absolute value keeps min below max when a radius is negative.
        min = ell->center - glm::abs(ell->radii);
        max = ell->center + glm::abs(ell->radii);
        return true;
    }
    if (const auto* rr = std::get_if<RoundRectShape>(&shape)) {
        min = glm::min(rr->min, rr->max);
        max = glm::max(rr->min, rr->max);
        return true;
    }
    if (const auto* quad = std::get_if<QuadShape>(&shape)) return points(quad->p, 4, 0);
    if (const auto* image = std::get_if<ImageShape>(&shape)) {
        min = glm::min(image->min, image->max);
        max = glm::max(image->min, image->max);
        return true;
    }
    return false;  // text: glyphs may reach past the rect
}

}  // namespace

// Gives a box that may be larger than the shape but allows for its soft edge. The given target
// size replaces the one in a copy of the camera, so the list is unchanged. False leaves `out`
// untouched and means the place is unknown, not that nothing is drawn.
bool DrawList::ItemBounds(const DrawItem& item, int pixelWidth, int pixelHeight, PixelBox& out) const {
    glm::vec2 min, max;
    if (!LocalBox(item.shape, min, max)) return false;
    Camera2D cam = camera;
    cam.pixelWidth = pixelWidth;
    cam.pixelHeight = pixelHeight;
    const Affine2 t =
        (item.space == Space::World ? cam.WorldToPixel() : canvas.CanvasToPixel(pixelWidth, pixelHeight)) *
        item.transform;
    // All four corners are needed because a rotation can make any of them the outermost. A square
    // 2 pixels wide turned by 45 degrees spans about 2.83 pixels, to which kEdgeRoom adds 4 on
    // each side.
    const glm::vec2 corners[4] = {t.Apply(min), t.Apply({max.x, min.y}), t.Apply(max),
                                  t.Apply({min.x, max.y})};
    glm::vec2 lo = corners[0], hi = corners[0];
    for (glm::vec2 c : corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y))
        return false;
    out = {lo.x - kEdgeRoom, lo.y - kEdgeRoom, hi.x + kEdgeRoom, hi.y + kEdgeRoom};
    return true;
}

// Folds the parts into one box, which also covers the unchanged space between them. No value means
// the whole target must be drawn again; an empty box means nothing needs it.
std::optional<PixelBox> DrawList::Damage(const DrawList& before, const DrawList& after, int pixelWidth,
                                         int pixelHeight) {
    std::optional<std::vector<PixelBox>> parts = DamageParts(before, after, pixelWidth, pixelHeight);
    if (!parts) return std::nullopt;
    PixelBox damage;
    for (const PixelBox& p : *parts) damage = damage.Union(p);
    return damage;
}

namespace {

// Where a text paints: its glyphs laid out and placed as the backend places
// them (SdlBackend::DrawText), with room for rounding. False when there is
// no font to tell.
bool TextBounds(const DrawItem& item, const TextShape& text, const Affine2& toPixel, bool world,
                PixelBox& out) {
    // Cleared first, because returning true with an empty box is how a text that paints nothing is
    // reported.
    out = {};
    Font* font = Font::Get(text.style.face);
    if (!font) return false;
    const float s = toPixel.MeanScale();
    if (text.text.empty() || !(s > 0.0f)) return true;  // draws nothing
    TextStyle style = text.style;
    // Layout runs in whole pixel font sizes, never below 1, and its rect is scaled to match: size
    // 16 at scale 1.4 is 22.4 and becomes 22. Line breaks and pens therefore belong to that size,
    // not to the local one.
    style.fontSize = std::max(1.0f, std::round(style.fontSize * s));
    style.bestFitMinSize = std::max(1.0f, std::round(style.bestFitMinSize * s));
    const TextLayoutResult layout =
        LayoutText(*font, text.text, style, (text.max - text.min) * s, item.color);
    // Takes the size the layout settled on, which best fit may have made differ from the one asked
    // for. Clamping before rounding keeps the conversion to int in range.
    const int pixelSize = static_cast<int>(std::lround(std::clamp(layout.fontSize, 1.0f, 4096.0f)));
    // Turns layout pixels back into local units, measured down from the rect's top. That top is
    // max.y in the world, where y grows upward, and min.y on the canvas. At scale 2, a layout y of
    // 10 is 5 units below it.
    auto toLocal = [&](glm::vec2 p) {
        return glm::vec2{text.min.x + p.x / s, world ? text.max.y - p.y / s : text.min.y + p.y / s};
    };
    bool any = false;
    glm::vec2 lo{0.0f}, hi{0.0f};
    for (const PlacedGlyph& g : layout.glyphs) {
        const GlyphBitmap& bmp = font->Glyph(g.codepoint, pixelSize);
        // Glyphs on page 0 add nothing to the box; a text made only of them ends with `any` false
        // and an empty box.
        if (bmp.page == 0) continue;
        const glm::vec2 o = g.pen + glm::vec2{bmp.x0, bmp.y0};
        for (glm::vec2 c : {o, o + glm::vec2{bmp.width, 0}, o + glm::vec2{bmp.width, bmp.height},
                            o + glm::vec2{0, bmp.height}}) {
            const glm::vec2 p = toPixel.Apply(toLocal(c));
            // The first corner replaces the starting zeros, which would otherwise stretch the box
            // to the target's origin.
            lo = any ? glm::min(lo, p) : p;
            hi = any ? glm::max(hi, p) : p;
            any = true;
        }
    }
    if (!any) return true;
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y))
        return false;
    out = {lo.x - kEdgeRoom, lo.y - kEdgeRoom, hi.x + kEdgeRoom, hi.y + kEdgeRoom};
    return true;
}

// ItemBounds, and for a text the place of its glyphs.
bool DamageBounds(const DrawList& list, const DrawItem& item, int pixelWidth, int pixelHeight,
                  PixelBox& out) {
    // Text must be taken out here, since ItemBounds returns false for it and a false result makes
    // DamageParts give up on partial drawing.
    if (const auto* text = std::get_if<TextShape>(&item.shape)) {
        Camera2D cam = list.camera;
        cam.pixelWidth = pixelWidth;
        cam.pixelHeight = pixelHeight;
        const bool world = item.space == Space::World;
        const Affine2 t = (world ? cam.WorldToPixel() : list.canvas.CanvasToPixel(pixelWidth, pixelHeight)) *
                          item.transform;
        return TextBounds(item, *text, t, world, out);
    }
    return list.ItemBounds(item, pixelWidth, pixelHeight, out);
}

// Grows `parts` by `box`, merging every box it overlaps or nearly touches
// (and what those merges reach in turn).
void AddPart(std::vector<PixelBox>& parts, PixelBox box) {
    const float near = DrawList::kNearDamage;
    // Each merge widens `box`, which may now reach a part already passed over, so the search
    // starts again from the first. With parts over x 0-10 and 30-40 on the same rows, a box over
    // 8-32 grows to 0-32, then to 0-40, leaving one part. Every merge removes a part, so the loop
    // ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < parts.size(); ++i) {
            const PixelBox& p = parts[i];
            if (p.x0 - near < box.x1 && box.x0 < p.x1 + near && p.y0 - near < box.y1 &&
                box.y0 < p.y1 + near) {
                box = box.Union(p);
                parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                // Erasing has shifted the elements that `p` and `i` refer to, so this pass cannot
                // go on.
                break;
            }
        }
    }
    parts.push_back(box);
}

// Whether `item` paints all of `box` in one opaque colour, so nothing drawn
// under it shows there: a solid shape of full alpha whose outline holds the box.
bool HidesBox(const DrawList& list, const DrawItem& item, int pixelWidth, int pixelHeight,
              const PixelBox& box) {
    if (item.color.a < 1.0f) return false;
    PixelBox bounds;
    // A cheap rejection before any outline is built. These bounds include the edge room, so
    // passing does not prove the box is covered; the outline test decides that.
    if (!list.ItemBounds(item, pixelWidth, pixelHeight, bounds) || bounds.x0 > box.x0 || bounds.y0 > box.y0 ||
        bounds.x1 < box.x1 || bounds.y1 < box.y1)
        return false;
    Camera2D cam = list.camera;
    cam.pixelWidth = pixelWidth;
    cam.pixelHeight = pixelHeight;
    const Affine2 t = (item.space == Space::World ? cam.WorldToPixel()
                                                  : list.canvas.CanvasToPixel(pixelWidth, pixelHeight)) *
                      item.transform;
    const glm::vec2 lo{box.x0, box.y0}, hi{box.x1, box.y1};
    // The outline is built through `t`, so it is in pixels like the box, and rotation and rounded
    // corners are accounted for.
    if (const auto* rr = std::get_if<RoundRectShape>(&item.shape))
        return OutlineCoversRect(RoundRectOutline(rr->min, rr->max, rr->radius, t), lo, hi);
    if (const auto* ell = std::get_if<EllipseShape>(&item.shape))
        return OutlineCoversRect(EllipseOutline(ell->center, ell->radii, t), lo, hi);
    if (const auto* poly = std::get_if<PolygonShape>(&item.shape)) {
        std::vector<glm::vec2> pts;
        pts.reserve(poly->points.size());
        for (glm::vec2 p : poly->points) pts.push_back(t.Apply(p));
        return OutlineCoversRect(pts, lo, hi);
    }
    // Other shapes count as not hiding anything. That answer costs at most some extra drawing,
    // while a wrong true would leave stale pixels.
    return false;
}

// Each item's place in the drawing order of `list`.
std::vector<uint32_t> Ranks(const DrawList& list) {
    // Inverts the sorted order, which names the item at each place, into the place of each item:
    // order {2, 0, 1} gives ranks {1, 2, 0}.
    const std::vector<uint32_t> order = list.SortedOrder();
    std::vector<uint32_t> rank(order.size());
    for (uint32_t k = 0; k < order.size(); ++k) rank[order[k]] = k;
    return rank;
}

}  // namespace

std::optional<std::vector<PixelBox>> DrawList::DamageParts(const DrawList& before, const DrawList& after,
                                                           int pixelWidth, int pixelHeight) {
    // Unequal counts leave no pairing by index, and a change of camera, canvas or clearing can
    // touch every pixel. No value tells the caller to draw everything; an empty vector means
    // nothing needs drawing.
    if (before.items_.size() != after.items_.size() || !(before.camera == after.camera) ||
        !(before.canvas == after.canvas) || before.clearColor != after.clearColor ||
        before.clear != after.clear)
        return std::nullopt;
    const PixelBox target{0, 0, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)};
    std::vector<PixelBox> parts;
    // A change wholly under an unchanged opaque item drawn above it (a panel
    // over an idling character) shows nothing: its box is left out.
    std::vector<bool> same(after.items_.size());
    bool anyChange = false;
    // Stores each pair's equality while noting whether any differ. The |= does not stop early, so
    // `same` is filled to its end.
    for (size_t i = 0; i < same.size(); ++i) anyChange |= !(same[i] = before.items_[i] == after.items_[i]);
    if (!anyChange) return parts;
    // One set of ranks per list, since a changed item may also have changed its layer or order.
    // They are worked out only when a box first needs the test.
    std::optional<std::vector<uint32_t>> ranks[2];
    struct Cover {
        size_t index;
        PixelBox bounds;
    };
    std::optional<std::vector<Cover>> covers;  // unchanged solid shapes of full alpha, where they paint
    // Asks whether a box was covered in the list it belongs to: side 0 is `before`, side 1 is
    // `after`. One set of covers serves both, because it holds only unchanged items and the
    // cameras and canvases are known to be equal. A cover must rank higher, meaning drawn later,
    // and the stored bounds are compared first to spare most outline work.
    auto hidden = [&](int side, size_t i, const PixelBox& box) {
        const DrawList& list = side == 0 ? before : after;
        if (!ranks[side]) ranks[side] = Ranks(list);
        if (!covers) {
            covers.emplace();
            for (size_t j = 0; j < same.size(); ++j) {
                const DrawItem& item = after.items_[j];
                PixelBox bounds;
                if (same[j] && item.color.a >= 1.0f &&
                    (std::holds_alternative<RoundRectShape>(item.shape) ||
                     std::holds_alternative<EllipseShape>(item.shape) ||
                     std::holds_alternative<PolygonShape>(item.shape)) &&
                    after.ItemBounds(item, pixelWidth, pixelHeight, bounds))
                    covers->push_back({j, bounds});
            }
        }
        const std::vector<uint32_t>& rank = *ranks[side];
        for (const Cover& c : *covers)
            if (rank[c.index] > rank[i] && c.bounds.x0 <= box.x0 && c.bounds.y0 <= box.y0 &&
                c.bounds.x1 >= box.x1 && c.bounds.y1 >= box.y1 &&
                HidesBox(list, list.items_[c.index], pixelWidth, pixelHeight, box))
                return true;
        return false;
    };
    for (size_t i = 0; i < after.items_.size(); ++i) {
        const DrawItem& a = before.items_[i];
        const DrawItem& b = after.items_[i];
        if (same[i]) continue;
        const bool showsA = a.color.a > 0.0f, showsB = b.color.a > 0.0f;
        if (!showsA && !showsB) continue;  // transparent both times: nothing drawn either way
        PixelBox ba, bb;
        // Both bounds must be known, even for a side that is transparent; otherwise the whole
        // target is drawn again.
        if (!DamageBounds(before, a, pixelWidth, pixelHeight, ba) ||
            !DamageBounds(after, b, pixelWidth, pixelHeight, bb))
            return std::nullopt;
        // The old place needs painting to uncover what was beneath, and the new one to show the
        // item. For an item fading in from alpha 0, only the new place counts.
        for (const PixelBox* box : {&ba, &bb}) {
            if (box == &ba ? !showsA : !showsB) continue;
            // Only what lands on the target needs drawing again.
            const PixelBox on{std::max(box->x0, 0.0f), std::max(box->y0, 0.0f), std::min(box->x1, target.x1),
                              std::min(box->y1, target.y1)};
            if (!on.Empty() && !hidden(box == &ba ? 0 : 1, i, on)) AddPart(parts, on);
        }
    }
    // Too many parts are replaced by one box around them all, trading extra painted area for fewer
    // passes.
    if (parts.size() > kMaxDamageParts) {
        PixelBox all;
        for (const PixelBox& p : parts) all = all.Union(p);
        parts.assign(1, all);
    }
    return parts;
}

namespace {

// Infinity exceeds every finite limit a caller may compare with, and once reached it survives each
// later maximum.
constexpr float kAnyChange = std::numeric_limits<float>::infinity();

// The 8-bit value a colour channel reaches the target with.
int Step(float v) {
    // Clamping comes first, so values outside 0 to 1 count as the nearest end. Both 0.5 and 0.501
    // give 128 and are the same step.
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

bool SameSteps(const Color& a, const Color& b) {
    return Step(a.r) == Step(b.r) && Step(a.g) == Step(b.g) && Step(a.b) == Step(b.b) &&
           Step(a.a) == Step(b.a);
}

// Compares one pair of items drawn through `ta` and `tb` (local -> pixel).
class ShiftMeter {
  public:
    // Holds the largest shift seen so far, in pixels; each measurement can raise it but not lower
    // it.
    ShiftMeter(const Affine2& ta, const Affine2& tb) : ta_(ta), tb_(tb) {}

    void Point(glm::vec2 a, glm::vec2 b) { Grow(glm::length(ta_.Apply(a) - tb_.Apply(b))); }
    void Points(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b) {
        if (a.size() != b.size()) return Grow(kAnyChange);
        for (size_t i = 0; i < a.size(); ++i) Point(a[i], b[i]);
    }
    // Four corners are enough: between two affine placements of a box, the distance between
    // matching points is greatest at a corner.
    void Box(glm::vec2 minA, glm::vec2 maxA, glm::vec2 minB, glm::vec2 maxB) {
        Point(minA, minB);
        Point(maxA, maxB);
        Point({minA.x, maxA.y}, {minB.x, maxB.y});
        Point({maxA.x, minA.y}, {maxB.x, minB.y});
    }
    // A length in local units (a width, a radius).
    void Length(float a, float b) { Grow(std::fabs(a * ta_.MeanScale() - b * tb_.MeanScale())); }
    void Pixels(float shift) { Grow(shift); }
    void Differs() { Grow(kAnyChange); }
    float Result() const { return shift_; }

  private:
    // std::max would keep the old value when `s` is NaN and so hide it; a shift that cannot be
    // computed counts as any change instead.
    void Grow(float s) { shift_ = std::isnan(s) ? kAnyChange : std::max(shift_, s); }
    Affine2 ta_, tb_;
    float shift_ = 0;
};

void MeasureShape(const Shape& sa, const Shape& sb, ShiftMeter& m) {
    // This check must come first, as the std::get calls on `sb` below throw if it holds another
    // shape.
    if (sa.index() != sb.index()) return m.Differs();
    if (const auto* a = std::get_if<PolygonShape>(&sa)) {
        m.Points(a->points, std::get<PolygonShape>(sb).points);
    } else if (const auto* a = std::get_if<EllipseShape>(&sa)) {
        const auto& b = std::get<EllipseShape>(sb);
        // Measures the box around the ellipse, so a change of centre or radii shows. It may
        // overstate: both radii growing from 10 to 13 moves a corner by about 4.24, though the
        // edge moves 3.
        m.Box(a->center - a->radii, a->center + a->radii, b.center - b.radii, b.center + b.radii);
    } else if (const auto* a = std::get_if<RoundRectShape>(&sa)) {
        const auto& b = std::get<RoundRectShape>(sb);
        m.Box(a->min, a->max, b.min, b.max);
        m.Length(a->radius, b.radius);
    } else if (const auto* a = std::get_if<PolylineShape>(&sa)) {
        const auto& b = std::get<PolylineShape>(sb);
        if (a->cornerVertices != b.cornerVertices || a->capVertices != b.capVertices ||
            a->closed != b.closed || a->pattern != b.pattern)
            return m.Differs();
        m.Points(a->points, b.points);
        m.Length(a->width, b.width);
        if (a->pattern != LinePattern::None) {
            if (!SameSteps(a->patternColor, b.patternColor)) return m.Differs();
            m.Length(a->patternLength, b.patternLength);
            // The pattern repeats: how far its stripes moved along the line, the short way round.
            float phase = std::fabs(a->patternOffset - b.patternOffset);
            // Offsets count in pattern repeats, so whole ones drop out. From 0.95 to 0.05 the
            // difference is 0.9, or 0.1 the short way; with a pattern length of 20 the stripes
            // moved 2 units.
            phase -= std::floor(phase);
            phase = std::min(phase, 1.0f - phase);
            m.Length(phase * b.patternLength, 0.0f);
        }
    } else if (const auto* a = std::get_if<QuadShape>(&sa)) {
        const auto& b = std::get<QuadShape>(sb);
        if (a->texture != b.texture) return m.Differs();
        for (int k = 0; k < 4; ++k) {
            if (a->uv[k] != b.uv[k]) return m.Differs();
            m.Point(a->p[k], b.p[k]);
        }
    } else if (const auto* a = std::get_if<ImageShape>(&sa)) {
        const auto& b = std::get<ImageShape>(sb);
        if (a->texture != b.texture || a->fill != b.fill || a->fillFromStart != b.fillFromStart ||
            a->fillClockwise != b.fillClockwise || a->grey != b.grey)
            return m.Differs();
        m.Box(a->min, a->max, b.min, b.max);
        if (a->fill != FillMethod::None && a->fillAmount != b.fillAmount) {
            // How far the fill's edge travels: across the image, or round it for a radial fill.
            const glm::vec2 size = glm::abs(b.max - b.min);
            // A horizontal fill going from 0.25 to 0.5 over 200 units moves its edge by 50. The
            // other fill methods use the perimeter: a change of 0.1 on a 100 by 50 image counts as
            // 30.
            const float across = a->fill == FillMethod::Horizontal ? size.x
                                 : a->fill == FillMethod::Vertical ? size.y
                                                                   : 2.0f * (size.x + size.y);
            m.Length(std::fabs(a->fillAmount - b.fillAmount) * across, 0.0f);
        }
    } else if (const auto* a = std::get_if<TextShape>(&sa)) {
        const auto& b = std::get<TextShape>(sb);
        if (a->text != b.text || !(a->style == b.style)) return m.Differs();
        // A text moves; a rect of another size may break its lines elsewhere.
        const glm::vec2 grew = (b.max - b.min) - (a->max - a->min);
        // The tolerance absorbs float rounding, which can alter the computed size of a rect that
        // only moved.
        if (std::fabs(grew.x) > 1e-3f || std::fabs(grew.y) > 1e-3f) return m.Differs();
        m.Box(a->min, a->max, b.min, b.max);
    }
}

}  // namespace

// Returns the largest shift of any item in pixels, not a sum, or infinity when a difference is not
// a distance. Unlike DamageParts, it measures a moved or zoomed camera instead of giving up, and
// ignores colour changes too small to alter an 8-bit step.
float DrawList::VisibleShift(const DrawList& before, const DrawList& after, int pixelWidth, int pixelHeight) {
    if (before.items_.size() != after.items_.size() || !(before.canvas == after.canvas) ||
        before.clear != after.clear || !SameSteps(before.clearColor, after.clearColor) ||
        before.camera.bottomInset != after.camera.bottomInset)
        return kAnyChange;
    auto worldToPixel = [&](const DrawList& list) {
        Camera2D cam = list.camera;
        cam.pixelWidth = pixelWidth;
        cam.pixelHeight = pixelHeight;
        return cam.WorldToPixel();
    };
    const Affine2 worldA = worldToPixel(before), worldB = worldToPixel(after);
    // One canvas transform serves both lists, as their canvases were found equal above.
    const Affine2 canvas = after.canvas.CanvasToPixel(pixelWidth, pixelHeight);
    const bool sameCamera = before.camera == after.camera;
    float shift = 0;
    for (size_t i = 0; i < after.items_.size(); ++i) {
        const DrawItem& a = before.items_[i];
        const DrawItem& b = after.items_[i];
        // Equal items can be skipped only under an equal camera, since an unchanged world item
        // still moves on screen when the camera does.
        if (sameCamera && a == b) continue;
        // Wholly transparent before and after: it shows nothing either way.
        if (Step(a.color.a) == 0 && Step(b.color.a) == 0 && a.space == b.space && a.layer == b.layer &&
            a.order == b.order)
            continue;
        // A change of space, layer or order may restack items without moving them, so no distance
        // describes it.
        if (a.space != b.space || a.layer != b.layer || a.order != b.order || !SameSteps(a.color, b.color))
            return kAnyChange;
        const bool world = a.space == Space::World;
        ShiftMeter meter((world ? worldA : canvas) * a.transform, (world ? worldB : canvas) * b.transform);
        MeasureShape(a.shape, b.shape, meter);
        shift = std::max(shift, meter.Result());
        if (shift == kAnyChange) break;
    }
    return shift;
}

}  // namespace platform
