#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <iterator>
#include <numeric>

namespace platform {

Affine2 Affine2::Rotate(float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

Affine2 Affine2::TRS(glm::vec2 position, float radians, glm::vec2 scale) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c * scale.x, s * scale.x, -s * scale.y, c * scale.y, position.x, position.y};
}

Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::Inverse() const {
    float det = Determinant();
    if (det == 0.0f) return {};
    float id = 1.0f / det;
    Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

float Affine2::MeanScale() const {
    return std::sqrt(std::fabs(Determinant()));
}

Affine2 Camera2D::WorldToPixel() const {
    float ppu = PixelsPerUnit();
    return {ppu, 0, 0, -ppu, pixelWidth * 0.5f - center.x * ppu, ViewHeight() * 0.5f + center.y * ppu};
}

float CanvasScaler::ScaleFor(int pixelWidth, int pixelHeight) const {
    float lw = std::log2(pixelWidth / referenceWidth);
    float lh = std::log2(pixelHeight / referenceHeight);
    return std::exp2(lw + (lh - lw) * match);
}

glm::vec2 CanvasScaler::CanvasSize(int pixelWidth, int pixelHeight) const {
    float s = ScaleFor(pixelWidth, pixelHeight);
    return {pixelWidth / s, pixelHeight / s};
}

Affine2 CanvasScaler::CanvasToPixel(int pixelWidth, int pixelHeight) const {
    float s = ScaleFor(pixelWidth, pixelHeight);
    return Affine2::Scale({s, s});
}

DrawItem& DrawList::Add(DrawItem item) {
    items_.push_back(std::move(item));
    return items_.back();
}

namespace {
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
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

namespace {

// Room for the 2-pixel soft edge, round joins past a point and rounding.
constexpr float kEdgeRoom = 4.0f;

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
    if (const auto* line = std::get_if<PolylineShape>(&shape))
        return points(line->points.data(), line->points.size(), line->width);
    if (const auto* ell = std::get_if<EllipseShape>(&shape)) {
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

bool DrawList::ItemBounds(const DrawItem& item, int pixelWidth, int pixelHeight, PixelBox& out) const {
    glm::vec2 min, max;
    if (!LocalBox(item.shape, min, max)) return false;
    Camera2D cam = camera;
    cam.pixelWidth = pixelWidth;
    cam.pixelHeight = pixelHeight;
    const Affine2 t =
        (item.space == Space::World ? cam.WorldToPixel() : canvas.CanvasToPixel(pixelWidth, pixelHeight)) *
        item.transform;
    const glm::vec2 corners[4] = {t.Apply(min), t.Apply({max.x, min.y}), t.Apply(max),
                                  t.Apply({min.x, max.y})};
    glm::vec2 lo = corners[0], hi = corners[0];
    for (glm::vec2 c : corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y))
        return false;
    out = {lo.x - kEdgeRoom, lo.y - kEdgeRoom, hi.x + kEdgeRoom, hi.y + kEdgeRoom};
    return true;
}

std::optional<PixelBox> DrawList::Damage(const DrawList& before, const DrawList& after, int pixelWidth,
                                         int pixelHeight) {
    if (before.items_.size() != after.items_.size() || !(before.camera == after.camera) ||
        !(before.canvas == after.canvas) || before.clearColor != after.clearColor ||
        before.clear != after.clear)
        return std::nullopt;
    PixelBox damage;
    for (size_t i = 0; i < after.items_.size(); ++i) {
        const DrawItem& a = before.items_[i];
        const DrawItem& b = after.items_[i];
        if (a == b) continue;
        PixelBox ba, bb;
        if (!before.ItemBounds(a, pixelWidth, pixelHeight, ba) ||
            !after.ItemBounds(b, pixelWidth, pixelHeight, bb))
            return std::nullopt;
        damage = damage.Union(ba).Union(bb);
    }
    return damage;
}

}  // namespace platform
