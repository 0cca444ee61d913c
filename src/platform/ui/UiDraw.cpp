/*
 * Turns UI components into draw items: screen items for elements on a canvas, world items for a
 * Text or Image with no canvas above it. AppendCanvases makes a single Painter and walks the
 * scene's elements; for a component it looks up a paint function by type, and that function casts
 * back to Painter and calls the matching Draw method. The tables behind this are filled by the
 * registration lines during static initialization, before a frame is drawn. Layout rectangles are
 * y up and screen items y down, so rectangles pass through Down() and transforms through Flip() or
 * ScreenTransform(). The Painter's running order makes later items lie over earlier ones within a
 * layer, so the sequence of calls matters.
 */
#include "platform/ui/UiDraw.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "platform/anim/SkeletonAnimation.h"
#include "platform/render/DrawRegistry.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SceneDraw.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextScale.h"
#include "platform/ui/UiTree.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {
// Shared by canvas texts and world texts; both read it while drawing, so a change shows the next
// time they are drawn.
float g_textScale = 1.0f;
}  // namespace

// Zero, a negative number or NaN fails the comparison and falls back to 1, so font sizes are never
// multiplied by zero or turned negative.
void SetTextScale(float scale) {
    g_textScale = scale > 0.0f ? scale : 1.0f;
}

float TextScale() {
    return g_textScale;
}

}  // namespace platform

namespace platform::ui {
namespace {

constexpr float kPi = 3.14159265358979f;
// How a button that does not take input is drawn.
const Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
const Color kInk{0.231f, 0.188f, 0.286f, 1.0f};  // the art's outline colour (#3b3049)

// The weights add up to 1, so white stays white and black stays black; pure green becomes a grey
// of 0.587. Alpha is kept, so greying does not change how transparent something is.
Color Desaturate(Color c) {
    float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return {l, l, l, c.a};
}

// Alpha is multiplied as well: with kDisabledTint, an image at alpha 0.8 ends at 0.4.
Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The engine's own element kinds paint with these helpers on top of the shared CanvasPainter.
struct Painter : CanvasPainter {
    // `r` must already be y down (from Down()), because ScreenTransform works on such coordinates.
    // The corners go round the edge in turn; swapping two would make the outline cross itself.
    void Rect(const Element& e, UiRect r, Color color, int layer) {
        list.Polygon(Space::Screen, {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}}, color,
                     ScreenTransform(e), layer, order++);
    }

    // A sprite stretched (or fitted) into a y-down rectangle.
    void SpriteIn(const Element& e, const Sprite& s, UiRect box, bool preserveAspect, Color tint, bool grey,
                  int layer) {
        glm::vec2 size = box.Size();
        // Scale per axis from sprite units to the box. The lower bound keeps a sprite of zero size
        // from dividing by zero.
        glm::vec2 k = size / glm::max(s.size, glm::vec2(1e-6f));
        // The smaller ratio fits both axes, and the leftover space is split evenly. A 100x50
        // sprite in a 200x200 box has ratios 2 and 4, so it is drawn at 200x100 with 50 free above
        // and below.
        if (preserveAspect) {
            float m = std::min(k.x, k.y);
            glm::vec2 fitted = s.size * m;
            box.min += (size - fitted) * 0.5f;
            box.max = box.min + fitted;
            k = glm::vec2(m);
        }
        // The pivot is in sprite units counted from the bottom left, while the box is y down, so
        // its height is taken up from box.max.y. With pivot.y 10 and a scale of 2 the point lies
        // 20 above the bottom edge.
        glm::vec2 at{box.min.x + s.pivot.x * k.x, box.max.y - s.pivot.y * k.y};
        // Collected in a list of its own first, so that greying can change the colour of the items
        // this sprite produced and not of others already in `list`.
        DrawList scratch;
        SpriteLibrary::Shared().AppendSprite(scratch, s.name,
                                             ScreenTransform(e) * Affine2::Translate(at) * Affine2::Scale(k),
                                             tint, layer, order++, Space::Screen);
        for (DrawItem item : scratch.Items()) {
            if (grey) item.color = Desaturate(item.color);
            list.Add(std::move(item));
        }
    }

    // Builds a wedge as one polygon: the centre, then points on the rectangle's edge from the top
    // middle round to the end angle. On a square with amount 0.25 these are the top middle, the
    // top right corner and the right middle.
    void RadialFill(const Element& e, UiRect r, float amount, bool clockwise, Color color, int layer) {
        glm::vec2 c = r.Center(), half = r.Size() * 0.5f;
        float end = amount * 2.0f * kPi;
        // Angle from straight up to the top right corner; the other three follow by symmetry.
        // Corners before the end angle are added in rising order, otherwise the outline would cut
        // straight across them.
        float a1 = std::atan2(half.x, half.y);
        std::vector<float> angles{0.0f};
        for (float corner : {a1, kPi - a1, kPi + a1, 2.0f * kPi - a1})
            if (corner < end) angles.push_back(corner);
        angles.push_back(end);
        std::vector<glm::vec2> pts{c};
        for (float a : angles) {
            // Angle 0 points up, which is negative y here. Counter-clockwise only mirrors x, so
            // the same list of angles serves both directions.
            glm::vec2 d{(clockwise ? 1.0f : -1.0f) * std::sin(a), -std::cos(a)};
            // Distance along the ray to the nearer of the vertical and horizontal sides. A ray
            // parallel to a side never meets it, so a huge value stands in for the division by
            // nearly zero.
            float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                               std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
            pts.push_back(c + d * t);
        }
        list.Polygon(Space::Screen, std::move(pts), color, ScreenTransform(e), layer, order++);
    }

    // Resolves colour and fill first, then picks one of three ways to paint: a radial wedge, a
    // sprite, or a plain rectangle when no sprite is named.
    void DrawImage(const Element& e, const Image& img, bool disabled) {
        Color color = img.color;
        color.a *= e.alpha;
        if (disabled) color = Mul(color, kDisabledTint);
        bool grey = img.grey || disabled;
        if (color.a <= 0.0f) return;
        UiRect r = Down(e.rect);
        // Without a fill method fillAmount is ignored, so a leftover value of 0 there does not
        // hide the image.
        float amount = img.fillMethod == FillMethod::None ? 1.0f : std::clamp(img.fillAmount, 0.0f, 1.0f);
        if (amount <= 0.0f) return;
        if (amount < 1.0f) {
            glm::vec2 size = r.Size();
            // Straight fills shorten the rectangle itself, and a found sprite is then scaled into
            // what is left rather than cropped. A width of 200 at 0.25 keeps the left 50 when
            // filling from the start, otherwise the right 50.
            switch (img.fillMethod) {
                case FillMethod::Horizontal:
                    if (img.fillFromStart)
                        r.max.x = r.min.x + size.x * amount;
                    else
                        r.min.x = r.max.x - size.x * amount;
                    break;
                case FillMethod::Vertical:  // y down: the bottom is max.y
                    if (img.fillFromStart)
                        r.min.y = r.max.y - size.y * amount;
                    else
                        r.max.y = r.min.y + size.y * amount;
                    break;
                // A partial radial fill is a wedge of plain colour and returns here, before the
                // sprite is looked up. At a full amount the image takes the ordinary path below.
                case FillMethod::Radial360:
                    RadialFill(e, r, amount, img.fillClockwise, grey ? Desaturate(color) : color,
                               e.sortingOrder);
                    return;
                case FillMethod::None:
                    break;
            }
        }
        const Sprite* s = img.sprite.empty() ? nullptr : SpriteLibrary::Shared().Find(img.sprite);
        // A name that Find does not resolve is still handed to AppendSprite, placed at the
        // rectangle's centre without scaling. Aspect fitting applies only to a full image, since
        // fitting into a shortened rectangle would shrink the picture on both axes.
        if (s || !img.sprite.empty()) {
            if (s)
                SpriteIn(e, *s, r, img.preserveAspect && amount >= 1.0f, color, grey, e.sortingOrder);
            else
                SpriteLibrary::Shared().AppendSprite(list, img.sprite,
                                                     ScreenTransform(e) * Affine2::Translate(r.Center()),
                                                     color, e.sortingOrder, order++, Space::Screen);
            return;
        }
        Rect(e, r, grey ? Desaturate(color) : color, e.sortingOrder);
    }

    void DrawText(const Element& e, const Text& t) {
        if (t.text.empty()) return;
        Color color = t.color;
        color.a *= e.alpha;
        if (color.a <= 0.0f) return;
        UiRect r = Down(e.rect);
        TextShape shape;
        shape.text = t.text;
        shape.min = r.min;
        shape.max = r.max;
        // The alignment value counts through a 3x3 grid row by row: 5 gives column 2 and row 1.
        // This relies on the order of the enumerators in all three enums, so reordering one of
        // them would misplace texts.
        int a = static_cast<int>(t.alignment);
        shape.style.hAlign = static_cast<HAlign>(a % 3);
        shape.style.vAlign = static_cast<VAlign>(a / 3);
        shape.style.face = t.bold ? FontFace::Bold : FontFace::Regular;
        shape.style.fontSize = t.fontSize * TextScale();
        // Half of the extra size goes to each side, which keeps the centre in place: at scale 1.5
        // a 200x40 rectangle moves out by 50 and 10 and becomes 300x60.
        if (TextScale() != 1.0f && !t.bestFit) {
            // Larger text grows out of its rectangle evenly; a text fitted
            // to its rectangle stays in it (a caption in a row of buttons).
            const glm::vec2 grow = (shape.max - shape.min) * (TextScale() - 1.0f) * 0.5f;
            shape.min -= grow;
            shape.max += grow;
        }
        shape.style.richText = t.richText;
        shape.style.wrap = t.wrap;
        shape.style.bestFit = t.bestFit;
        list.Text(Space::Screen, std::move(shape), color, ScreenTransform(e), e.sortingOrder, order++);
    }

    // Items drawn in world units brought onto the canvas through `m`, at the element's order.
    void Adopt(const Element& e, DrawList& scratch, const Affine2& m, float alpha) {
        // Works on copies, so `scratch` keeps its items. The layer and order they were made with
        // are replaced: they are numbered in the sequence Items() gives them, which lets callers
        // pass 0 for both.
        for (DrawItem item : scratch.Items()) {
            item.space = Space::Screen;
            // `m` goes on the left so that it acts after the item's own placement; the other way
            // round it would move the item in its local units.
            item.transform = m * item.transform;
            item.layer = e.sortingOrder;
            item.order = order++;
            item.color.a *= alpha;
            list.Add(std::move(item));
        }
    }

    // A rig on the canvas: one rig unit is one canvas pixel at the pivot,
    // times the scales of the element and its parents. A rig whose object has
    // no rectangle of its own acts in the room instead (a character walking
    // across a story panel): it shows where the camera sees its object, like
    // sprites and particles on a canvas.
    void DrawSkeleton(const Element& e, const SkeletonAnimation& skeleton) {
        if (e.alpha <= 0.0f) return;
        DrawList scratch;
        AppendSkeleton(scratch, skeleton, 0);
        const GameObject& o = *e.object;
        if (!o.GetComponent<RectTransform>()) {
            // Three probe points give the whole mapping: the images of the two unit axes minus
            // that of the origin are the columns, and the origin's image is the offset. With (960,
            // 540), (1060, 540) and (960, 640) one world unit becomes 100 canvas units. This holds
            // as long as WorldToCanvas is affine in x and y.
            glm::vec2 w0 = WorldToCanvas({0, 0, 0}), wx = WorldToCanvas({1, 0, 0}),
                      wy = WorldToCanvas({0, 1, 0});
            Affine2 worldToCanvas{wx.x - w0.x, wx.y - w0.y, wy.x - w0.x, wy.y - w0.y, w0.x, w0.y};
            // The element's own canvas transform is left out here, because the camera mapping
            // already says where the rig appears; only its alpha and sorting order are used.
            Adopt(e, scratch, Flip() * worldToCanvas, e.alpha);
            return;
        }
        glm::vec2 pivot = e.rect.Center();
        if (auto* rt = o.GetComponent<RectTransform>()) pivot = e.rect.min + rt->pivot * e.rect.Size();
        const Transform& t = o.transform;
        glm::vec3 p = t.Position(), ls = t.LossyScale();
        Affine2 object = Affine2::TRS({p.x, p.y}, glm::radians(t.Angle2D()), {ls.x, ls.y});
        // Read from right to left: the inverse takes the object's world placement back out of the
        // items, the scale turns y down, the translation puts the rig's origin on the pivot, and
        // ScreenTransform adds the element's own mapping. Without the inverse the object's
        // position and scale would count twice.
        Affine2 m = ScreenTransform(e) * Affine2::Translate({pivot.x, height - pivot.y}) *
                    Affine2::Scale({1.0f, -1.0f}) * object.Inverse();
        Adopt(e, scratch, m, e.alpha);
    }

    // Particles fly in the world: they show on the canvas where the camera sees them.
    void DrawParticles(const Element& e, const ParticleEffect& effect) {
        if (e.alpha <= 0.0f) return;
        DrawList scratch;
        AppendParticles(scratch, effect, 0);
        // The same three-point mapping as in DrawSkeleton, valid on the same condition.
        glm::vec2 o = WorldToCanvas({0, 0, 0}), x = WorldToCanvas({1, 0, 0}), y = WorldToCanvas({0, 1, 0});
        Affine2 worldToCanvas{x.x - o.x, x.y - o.y, y.x - o.x, y.y - o.y, o.x, o.y};
        Adopt(e, scratch, Flip() * worldToCanvas, e.alpha);
    }

    // A sprite renderer on a canvas draws where the camera sees its object (coins flying to the counter).
    void DrawWorldSprite(const Element& e, const SpriteRenderer& sr) {
        if (e.alpha <= 0.0f || sr.sprite.empty()) return;
        const Transform& t = sr.gameObject->transform;
        glm::vec3 p = t.Position(), ls = t.LossyScale();
        DrawList scratch;
        // Built in world units with the sprite's own colour; Adopt then multiplies in the
        // element's alpha and sets the real layer and order.
        SpriteLibrary::Shared().AppendSprite(
            scratch, sr.sprite, Affine2::TRS({p.x, p.y}, glm::radians(t.Angle2D()), {ls.x, ls.y}), sr.color,
            0, 0);
        glm::vec2 o = WorldToCanvas({0, 0, 0}), x = WorldToCanvas({1, 0, 0}), y = WorldToCanvas({0, 1, 0});
        Affine2 worldToCanvas{x.x - o.x, x.y - o.y, y.x - o.x, y.y - o.y, o.x, o.y};
        Adopt(e, scratch, Flip() * worldToCanvas, e.alpha);
    }

    void DrawSlider(const Element& e, const Slider& s) {
        if (s.fillRect || s.handleRect) return;  // the scene's own images show it
        UiRect r = Down(e.rect);
        float h = r.Size().y, t = s.NormalizedValue();
        auto alpha = [&](Color c) { return c.WithAlpha(c.a * e.alpha); };
        Affine2 m = ScreenTransform(e);
        // A switch is four shapes from back to front: ink pill, coloured pill, ink knob, coloured
        // knob. At a height of 100 the rim is 7, the pills have radii 50 and 43, and the knobs 36
        // and 29.
        if (s.IsSwitch()) {
            const bool on = t > 0.5f;
            const float rim = h * 0.07f, radius = h * 0.5f;
            list.RoundRect(Space::Screen, r.min, r.max, radius, alpha(kInk), m, e.sortingOrder, order++);
            list.RoundRect(Space::Screen, r.min + rim, r.max - rim, radius - rim,
                           alpha(on ? s.fillColor : s.trackColor), m, e.sortingOrder, order++);
            // The knob's centre stays one radius in from the end, so it shares the centre of the
            // pill's round cap and the rim is even around it.
            const float x = on ? r.max.x - radius : r.min.x + radius;
            list.Circle(Space::Screen, {x, r.Center().y}, radius - rim * 2.0f, alpha(kInk), m, e.sortingOrder,
                        order++);
            list.Circle(Space::Screen, {x, r.Center().y}, radius - rim * 3.0f,
                        alpha(on ? s.handleColor : s.offHandleColor), m, e.sortingOrder, order++);
            return;
        }
        // The track is the middle 40 percent of the height. Its corner radius of 20 percent is
        // half of that, which makes the ends fully round.
        glm::vec2 lo{r.min.x, r.min.y + h * 0.3f}, hi{r.max.x, r.max.y - h * 0.3f};
        list.RoundRect(Space::Screen, lo, hi, h * 0.2f, alpha(s.trackColor), m, e.sortingOrder, order++);
        // The fill ends under the handle's centre: 75 from the left for a width of 300 at 0.25. At
        // zero it is skipped, as it would have no width.
        float x = r.min.x + r.Size().x * t;
        if (t > 0.0f)
            list.RoundRect(Space::Screen, lo, {x, hi.y}, h * 0.2f, alpha(s.fillColor), m, e.sortingOrder,
                           order++);
        // Centred on the value's exact position, so at either end of the range half of the handle
        // reaches beyond the rectangle.
        list.Circle(Space::Screen, {x, r.Center().y}, h * 0.5f, alpha(s.handleColor), m, e.sortingOrder,
                    order++);
    }
};

}  // namespace

void AppendCanvases(DrawList& list) {
    if (Engine::HasCurrent()) AppendCanvases(Engine::Current().GetScene(), list);
}

void AppendCanvases(Scene& scene, DrawList& list) {
    glm::vec2 size = list.canvas.CanvasSize(list.camera.pixelWidth, list.camera.pixelHeight);
    // The inner braces fill the CanvasPainter base, leaving its order at 0. One painter serves the
    // whole walk, so the numbering runs on from canvas to canvas.
    Painter painter{{list, size.y}};
    WalkCanvases(scene, size, [&](const Element& e) {
        const Button* button = e.object->GetComponent<Button>();
        // Off either by the button's own flag or through the element's. A Button component that is
        // itself switched off does not count, so its image keeps its normal look.
        bool disabled = button && button->enabled && (!button->interactable || !e.interactable);
        for (const auto& c : e.object->Components()) {
            if (!c->enabled || c->IsDestroyRequested()) continue;
            if (const CanvasDrawRegistry::DrawFn* draw = CanvasDrawRegistry::Find(*c))
                (*draw)(*c, e, painter, disabled);
        }
    });
}

namespace {

// A static inside a function is built on first use. Registrations in other source files may run
// before this file's globals are initialized, so a plain global table might not exist yet.
TypeTable<CanvasDrawRegistry::DrawFn>& Canvases() {
    static TypeTable<CanvasDrawRegistry::DrawFn> table;
    return table;
}

// The engine's element kinds; every function gets the Painter AppendCanvases made.
void PaintImage(const Image& img, const Element& e, CanvasPainter& p, bool disabled) {
    // The cast is unchecked: calling this with a bare CanvasPainter would be undefined behaviour.
    // The same holds for the functions below.
    static_cast<Painter&>(p).DrawImage(e, img, disabled);
}
// The disabled flag goes unused here; of the kinds painted in this group only Image changes its
// look with it.
void PaintText(const Text& text, const Element& e, CanvasPainter& p, bool) {
    static_cast<Painter&>(p).DrawText(e, text);
}
void PaintSlider(const Slider& slider, const Element& e, CanvasPainter& p, bool) {
    static_cast<Painter&>(p).DrawSlider(e, slider);
}
void PaintSkeleton(const SkeletonAnimation& skeleton, const Element& e, CanvasPainter& p, bool) {
    // Draws only the component that DrawnSkeleton picks for the object, so an object carrying
    // several skeletons does not show them on top of each other.
    if (DrawnSkeleton(*e.object) == &skeleton) static_cast<Painter&>(p).DrawSkeleton(e, skeleton);
}
void PaintParticles(const ParticleEffect& effect, const Element& e, CanvasPainter& p, bool) {
    static_cast<Painter&>(p).DrawParticles(e, effect);
}
void PaintSprite(const SpriteRenderer& sr, const Element& e, CanvasPainter& p, bool) {
    static_cast<Painter&>(p).DrawWorldSprite(e, sr);
}

}  // namespace

void CanvasDrawRegistry::AddEntry(std::type_index type, std::function<bool(const Component&)> matches,
                                  DrawFn draw) {
    Canvases().Add(type, std::move(matches), std::move(draw));
}

const CanvasDrawRegistry::DrawFn* CanvasDrawRegistry::Find(const Component& c) {
    return Canvases().Find(c);
}

// The macro builds its variable's name from the line number, so two registrations cannot share a
// line.
LR_CANVAS_DRAW(Image, PaintImage)
LR_CANVAS_DRAW(Text, PaintText)
LR_CANVAS_DRAW(Slider, PaintSlider)
LR_CANVAS_DRAW(SkeletonAnimation, PaintSkeleton)
LR_CANVAS_DRAW(ParticleEffect, PaintParticles)
LR_CANVAS_DRAW(SpriteRenderer, PaintSprite)

bool UnderCanvas(const GameObject& o) {
    // The world drawing functions below return early when this is true, which keeps an object on a
    // canvas from being drawn a second time in the room.
    return o.GetComponentInParent<Canvas>() != nullptr;
}

}  // namespace platform::ui

namespace {

// A Text outside any canvas (a "+50" over a picked coin) is drawn in the
// world at its object, one world unit per 100 canvas pixels (the reference
// canvas is 19.2 units tall), centred on the object.
constexpr float kWorldUnitsPerCanvasPixel = 0.01f;
// The base for four neighbouring orders: 28 for an image's frame, 29 for its fill, 30 for a text's
// shadow and 31 for the text, so labels lie over bars.
constexpr int kWorldTextOrder = 30;  // over the room's art and the sparks

void DrawWorldText(const platform::Text& t, platform::DrawContext& ctx) {
    using namespace platform;
    if (t.text.empty() || t.color.a <= 0.0f || ui::UnderCanvas(*t.gameObject)) return;
    const Transform& tr = t.gameObject->transform;
    const glm::vec3 p = tr.Position();
    const glm::vec3 s = tr.LossyScale();
    // The larger-text setting grows the chapters' own texts (the hints) too.
    const float k = kWorldUnitsPerCanvasPixel * TextScale();
    TextShape shape;
    shape.text = t.text;
    // A box 16 font sizes wide and 1.5 high around the object. Font size 40 at text scale 1 gives
    // half extents of 3.2 and 0.3 world units.
    const glm::vec2 half{8.0f * t.fontSize * k, 0.75f * t.fontSize * k};
    shape.min = -half;
    shape.max = half;
    int a = static_cast<int>(t.alignment);
    shape.style.hAlign = static_cast<HAlign>(a % 3);
    shape.style.vAlign = static_cast<VAlign>(a / 3);
    shape.style.face = t.bold ? FontFace::Bold : FontFace::Regular;
    shape.style.fontSize = t.fontSize * k;
    shape.style.richText = t.richText;
    // The text's own wrap setting is not used here: a long line stays one line whatever the box's
    // width.
    shape.style.wrap = false;
    const Affine2 at = Affine2::TRS({p.x, p.y}, glm::radians(tr.Angle2D()), {s.x, s.y});
    // A soft dark copy underneath keeps light text readable on the pale wall and the coins.
    Color shadow;
    Color::ParseHex("#3b3049", shadow);
    // Takes a copy of the shape, since the call below moves it away. The offset is 4 canvas pixels
    // right and 5 down (world y is up), and being inside `at` it turns and scales with the object.
    ctx.list.Text(Space::World, shape, shadow.WithAlpha(0.55f * t.color.a),
                  at * Affine2::Translate({4.0f * k, -5.0f * k}), 0, kWorldTextOrder);
    ctx.list.Text(Space::World, std::move(shape), t.color, at, 0, kWorldTextOrder + 1);
}

// An image placed in the room (no canvas above it), such as a scanner's
// progress bar: a dark rounded frame of `worldSize` units around the image's
// colour, filled to its fill amount.
void DrawWorldImage(const platform::Image& img, platform::DrawContext& ctx) {
    using namespace platform;
    if (img.color.a <= 0.0f || ui::UnderCanvas(*img.gameObject)) return;
    const Transform& tr = img.gameObject->transform;
    const glm::vec3 p = tr.Position();
    const glm::vec3 s = tr.LossyScale();
    const glm::vec2 half = img.worldSize * 0.5f;
    const Affine2 at = Affine2::TRS({p.x, p.y}, glm::radians(tr.Angle2D()), {s.x, s.y});
    Color frame;
    Color::ParseHex("#3b3049", frame);
    // Set by the shorter side, so thin bars get thin frames: a worldSize of 2 by 0.4 gives a pad
    // of 0.07 and a frame of 2.14 by 0.54.
    const float pad = std::min(half.x, half.y) * 0.35f;
    // Drawn before the amount is tested, so an empty bar still shows its frame.
    ctx.list.RoundRect(Space::World, -half - glm::vec2(pad), half + glm::vec2(pad), pad * 1.5f,
                       frame.WithAlpha(img.color.a), at, 0, kWorldTextOrder - 2);
    float amount = img.fillMethod == FillMethod::None ? 1.0f : std::clamp(img.fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    // The world is y up, so a vertical fill grows from lo.y upwards. For a width of 2 at 0.25 a
    // horizontal fill covers -1 to -0.5 from the start, or 0.5 to 1 from the other end.
    glm::vec2 lo = -half, hi = half;
    if (img.fillMethod == FillMethod::Vertical)
        hi.y = lo.y + (hi.y - lo.y) * amount;
    else if (img.fillFromStart)
        hi.x = lo.x + (hi.x - lo.x) * amount;
    else
        lo.x = hi.x - (hi.x - lo.x) * amount;
    // The rounding follows the shorter side of the filled part, so it shrinks with a nearly empty
    // bar and never exceeds half its width.
    ctx.list.RoundRect(Space::World, lo, hi, std::min(hi.y - lo.y, hi.x - lo.x) * 0.3f, img.color, at, 0,
                       kWorldTextOrder - 1);
}

// The canvases draw after the world, as one pass over the scene.
[[maybe_unused]] const bool lr_canvas_pass = platform::DrawRegistry::AddPass(
    [](platform::Scene& scene, platform::DrawList& list) { platform::ui::AppendCanvases(scene, list); });
}  // namespace

// These types are registered for the world here and for canvases above; UnderCanvas decides which
// of the two draws a given object.
LR_DRAW(platform::Text, DrawWorldText)
LR_DRAW(platform::Image, DrawWorldImage)
