/*
 * Turns the scene's components into draw list items. The LR_DRAW lines at the end bind component
 * types to the draw functions, which get a DrawContext with the list, the view and the time.
 * Sprite art comes from the SpriteLibrary, a built skeleton takes the place of its object's
 * sprite, and an object whose art is not found is drawn from its collider. Object poses go through
 * DrawPose, so the picture can show bodies between physics steps. Items with equal sorting orders
 * keep the order they were appended in, so within one object what lies underneath is appended
 * first.
 */
#include "platform/render/SceneDraw.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/anim/SkeletonAnimation.h"
#include "platform/physics/Physics.h"
#include "platform/render/Backdrop.h"
#include "platform/render/DrawPose.h"
#include "platform/render/DrawRegistry.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiDraw.h"

namespace platform {
namespace {

// glm matrices are indexed by column, so m[0] and m[1] are the axes and m[2] the translation; the
// bottom row is dropped.
Affine2 FromMat3(const glm::mat3& m) {
    return {m[0][0], m[0][1], m[1][0], m[1][1], m[2][0], m[2][1]};
}

Color FromVec(const glm::vec4& c) {
    return {c.r, c.g, c.b, c.a};
}

// Accepts an array of exactly two numbers and leaves `out` untouched otherwise.
bool Vec2Of(const nlohmann::json& j, glm::vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

// A rig's own shape for a part; false when the shape is not one we know.
bool AppendPartShape(DrawList& list, const nlohmann::json& shape, const Affine2& t, Color color, int order) {
    // The keys are tried in the order below and the first valid one wins, so a malformed ellipse
    // falls through to circle, rect and polygon. Nothing is appended before a false return, which
    // lets AppendSkeleton put a placeholder there instead.
    if (!shape.is_object()) return false;
    glm::vec2 v;
    if (auto it = shape.find("ellipse"); it != shape.end() && Vec2Of(*it, v)) {
        list.Ellipse(Space::World, {0, 0}, v, color, t, 0, order);
        return true;
    }
    if (auto it = shape.find("circle"); it != shape.end() && it->is_number()) {
        list.Circle(Space::World, {0, 0}, it->get<float>(), color, t, 0, order);
        return true;
    }
    if (auto it = shape.find("rect"); it != shape.end() && Vec2Of(*it, v)) {
        float radius = shape.value("radius", 0.0f);
        // The rect is a full size centred on the part's origin: [2, 1] spans -1 to 1 across and
        // -0.5 to 0.5 up.
        list.RoundRect(Space::World, -v * 0.5f, v * 0.5f, radius, color, t, 0, order);
        return true;
    }
    if (auto it = shape.find("polygon"); it != shape.end() && it->is_array()) {
        std::vector<glm::vec2> points;
        for (const auto& p : *it) {
            if (!Vec2Of(p, v)) return false;
            points.push_back(v);
        }
        if (points.size() < 3) return false;
        list.Polygon(Space::World, std::move(points), color, t, 0, order);
        return true;
    }
    return false;
}

constexpr int kColliderOrder = -1;  // stand-in art sits under sprites of the same layer
constexpr int kParticleOrder = 20;  // sparks fly over the room's art

// Chapter files name sprites by the object's role; the library names them by
// what they show. Names mapped to "" draw nothing (decorations the library
// has no art for); names not found at all fall back to the collider outline.
const std::string* LibraryName(const std::string& name) {
    return SpriteLibrary::Shared().Resolve(name);
}

// The collider's extent in the object's local space (before the object's scale).
bool LocalColliderBounds(const GameObject& o, glm::vec2& min, glm::vec2& max) {
    // The first kind found decides: box, then circle, then polygon. On false, min and max are not
    // set, so the caller must not read them.
    if (auto* box = o.GetComponent<BoxCollider2D>()) {
        min = box->Offset() - box->Size() * 0.5f;
        max = box->Offset() + box->Size() * 0.5f;
        return true;
    }
    if (auto* circle = o.GetComponent<CircleCollider2D>()) {
        min = circle->Offset() - glm::vec2(circle->Radius());
        max = circle->Offset() + glm::vec2(circle->Radius());
        return true;
    }
    if (auto* poly = o.GetComponent<PolygonCollider2D>(); poly && !poly->Points().empty()) {
        min = max = poly->Points()[0];
        for (glm::vec2 p : poly->Points()) {
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
        // The offset shifts every point alike, so adding it once to the finished bounds is enough.
        min += poly->Offset();
        max += poly->Offset();
        return true;
    }
    return false;
}

Color FromHex(const char* hex) {
    Color c;
    Color::ParseHex(hex, c);
    return c;
}

// Stand-in colours for objects drawn from their colliders, by tag.
using TagStyle = SpriteLibrary::StandIn;

// Stand-in colours by tag come from the sprite data (sprites/standins.json).
TagStyle StyleFor(const GameObject& o) {
    if (const TagStyle* style = SpriteLibrary::Shared().StandInFor(o.tag)) return *style;
    return {FromHex("#7d8ba1"), FromHex("#444e60")};  // no data: slate
}

// Draws one collider only, a circle before a box before a polygon. Its world points are moved by
// DrawPose::Correction to the pose being drawn, so the items carry no transform of their own.
void AppendCollider(DrawList& list, const GameObject& o, int order) {
    TagStyle style = StyleFor(o);
    const float edge = 0.06f;
    const Affine2 drawn = DrawPose::Correction(o);
    if (auto* circle = o.GetComponent<CircleCollider2D>()) {
        glm::vec2 c = drawn.Apply(circle->WorldCenter());
        float r = circle->WorldRadius();
        // Discs stacked from back to front: with r = 1 the fill colour shows as a band from 0.45
        // to 0.72, with the edge colour inside and outside it.
        if (style.ring) {
            list.Circle(Space::World, c, r, style.edge, {}, 0, order);
            list.Circle(Space::World, c, r * 0.72f, style.fill, {}, 0, order);
            list.Circle(Space::World, c, r * 0.45f, style.edge, {}, 0, order);
        } else {
            list.Circle(Space::World, c, r, style.edge, {}, 0, order);
            // A circle smaller than the edge width would get a negative radius here, hence the
            // floor of 0.
            list.Circle(Space::World, c, std::max(r - edge, 0.0f), style.fill, {}, 0, order);
        }
        return;
    }
    std::vector<glm::vec2> outline;
    if (auto* box = o.GetComponent<BoxCollider2D>())
        outline = box->WorldCorners();
    else if (auto* poly = o.GetComponent<PolygonCollider2D>())
        outline = poly->WorldPoints();
    // Also leaves when the object has neither a box nor a polygon, as the outline is then empty.
    if (outline.size() < 3) return;
    for (glm::vec2& p : outline) p = drawn.Apply(p);
    // The outline is copied here because the rim below takes the vector over; swapping the two
    // would leave nothing to fill.
    list.Polygon(Space::World, outline, style.fill, {}, 0, order);
    PolylineShape rim;
    rim.points = std::move(outline);
    // The line is centred on the outline, so of its 0.12 width half lies outside the shape and
    // half inside.
    rim.width = edge * 2;
    rim.cornerVertices = 3;
    rim.closed = true;
    list.Polyline(Space::World, std::move(rim), style.edge, {}, 0, order);
}

void AppendSprite(DrawList& list, const SpriteRenderer& sr) {
    const GameObject& o = *sr.gameObject;
    const std::string* name = LibraryName(sr.sprite);
    if (!name) {
        AppendCollider(list, o, sr.sortingOrder + kColliderOrder);
        return;
    }
    if (name->empty()) return;
    const Sprite* sprite = SpriteLibrary::Shared().Find(*name);
    if (!sprite) {
        AppendCollider(list, o, sr.sortingOrder + kColliderOrder);
        return;
    }
    // Sprites are sized to the object's collider when it has one, so the
    // art matches what can be touched and hit.
    Affine2 local;
    glm::vec2 min, max;
    if (LocalColliderBounds(o, min, max)) {
        glm::vec2 size = max - min;
        // The larger ratio wins, so the art keeps its proportions and covers the whole collider: a
        // 1 x 1 sprite on a 2 x 1 box is scaled by 2 and sticks out 0.5 above and below. The 1e-3
        // floor avoids dividing by a zero size.
        float s =
            std::max(size.x / std::max(sprite->size.x, 1e-3f), size.y / std::max(sprite->size.y, 1e-3f));
        // The middle of the art measured from its pivot: size (2, 1) with pivot (1, 0) gives (0,
        // 0.5).
        glm::vec2 boxCenter = sprite->size * 0.5f - sprite->pivot;
        // Applied from right to left: the art's middle goes to the origin, is scaled there, then
        // moves to the collider's middle.
        local =
            Affine2::Translate((min + max) * 0.5f) * Affine2::Scale({s, s}) * Affine2::Translate(-boxCenter);
    }
    // The fit is applied before the object's own transform, because the bounds were taken without
    // the object's scale.
    SpriteLibrary::Shared().AppendSprite(list, *name, DrawPose::ObjectAffine(o) * local, sr.color, 0,
                                         sr.sortingOrder);
}

}  // namespace

// The sprite, skeleton and collider draws all ask this, so they agree on when a rig stands in for
// the other art. A disabled or unbuilt rig gives null, and the sprite or collider shows again.
const SkeletonAnimation* DrawnSkeleton(const GameObject& o) {
    const auto* skeleton = o.GetComponent<SkeletonAnimation>();
    if (!skeleton || !skeleton->IsActiveAndEnabled() || !skeleton->IsBuilt()) return nullptr;
    return skeleton;
}

// Parts are appended in the order ComputePose gives them, all with the same sorting order, so
// later parts cover earlier ones. Returns how many items were added.
size_t AppendSkeleton(DrawList& list, const SkeletonAnimation& skeleton, int order) {
    const Affine2 object = DrawPose::ObjectAffine(*skeleton.gameObject);
    size_t added = 0;
    for (const PartPose& part : skeleton.ComputePose()) {
        if (!part.visible || part.color.a <= 0.0f) continue;
        const Affine2 t = object * FromMat3(part.transform);
        const Color color = FromVec(part.color);
        if (part.shape) {
            // AppendPartShape returns no count, so the items are counted by how much the list
            // grew, placeholder included.
            size_t before = list.Size();
            if (!AppendPartShape(list, *part.shape, t, color, order)) {
                // An unknown shape shows as the library's placeholder, with its warning.
                SpriteLibrary::Shared().AppendSprite(
                    list, "shape:" + (part.name ? *part.name : std::string()), t, color, 0, order);
            }
            added += list.Size() - before;
            continue;
        }
        if (part.sprite.empty()) continue;
        added += SpriteLibrary::Shared().AppendSprite(list, part.sprite, t, color, 0, order);
    }
    return added;
}

size_t AppendParticles(DrawList& list, const ParticleEffect& effect, int order) {
    // The effect's size is a diameter: 0.12 gives a radius of 0.06.
    const float radius = std::max(effect.size, 0.0f) * 0.5f;
    if (radius <= 0.0f) return 0;
    size_t added = 0;
    for (const auto& p : effect.particles) {
        const float alpha = effect.AlphaOf(p);
        if (alpha <= 0.0f) continue;
        if (effect.outline.a > 0.0f) {
            // AlphaOf already includes color.a, so dividing by it leaves the bare fade for the
            // rim. With color.a 0.5 and a particle halfway through its life, alpha is 0.25; an
            // outline.a of 0.8 then gives 0.4, half of its full value.
            const float rim = effect.outline.a * alpha / std::max(effect.color.a, 1e-3f);
            // The rim is a whole disc under the particle, not a ring, so it must be appended
            // first.
            list.Circle(Space::World, p.position, radius + std::max(effect.outlineWidth, 0.0f),
                        effect.outline.WithAlpha(std::min(rim, 1.0f)), {}, 0, order);
            ++added;
        }
        list.Circle(Space::World, p.position, radius, effect.color.WithAlpha(alpha), {}, 0, order);
        ++added;
    }
    return added;
}

void ApplyLinePattern(PolylineShape& shape, const LineRenderer& line, double time) {
    // With any other texture name the function returns before touching the shape, which stays a
    // plain line.
    if (line.texture == "zigzag")
        shape.pattern = LinePattern::Zigzag;
    else if (line.texture == "stripes")
        shape.pattern = LinePattern::Stripes;
    else
        return;
    // One period about two line widths long keeps the zigzag's teeth square-ish.
    shape.patternLength = std::max(line.width * 2.0f, 0.05f);
    // Multiplied as doubles and narrowed only at the end, so the time keeps its precision until
    // then.
    shape.patternOffset = static_cast<float>(time * static_cast<double>(line.textureSpeed));
    shape.patternColor = Color{1, 1, 1, 0.85f};
}

namespace {

// ---- the drawable components ----

// Sprites, rigs and particles on a canvas are drawn with their canvas (UiDraw).
void DrawSpriteRenderer(const SpriteRenderer& sr, DrawContext& ctx) {
    if (!DrawnSkeleton(*sr.gameObject) && !ui::UnderCanvas(*sr.gameObject)) AppendSprite(ctx.list, sr);
}

// GetComponent yields one skeleton, so if an object has several, only that one is drawn.
void DrawSkeletonAnimation(const SkeletonAnimation& skeleton, DrawContext& ctx) {
    // A built rig replaces the object's sprite, at the sprite's place in the order.
    if (ui::UnderCanvas(*skeleton.gameObject) || DrawnSkeleton(*skeleton.gameObject) != &skeleton) return;
    // The sprite is used only for its sortingOrder; without one the rig is drawn at 0.
    const auto* sprite = skeleton.gameObject->GetComponent<SpriteRenderer>();
    AppendSkeleton(ctx.list, skeleton, sprite ? sprite->sortingOrder : 0);
}

void DrawParticleEffect(const ParticleEffect& effect, DrawContext& ctx) {
    if (!ui::UnderCanvas(*effect.gameObject)) AppendParticles(ctx.list, effect, kParticleOrder);
}

void DrawLineRenderer(const LineRenderer& line, DrawContext& ctx) {
    if (line.points.size() < 2) return;
    PolylineShape shape;
    shape.points.reserve(line.points.size());
    for (const glm::vec3& p : line.points) shape.points.push_back(DrawPose::WorldPoint({p.x, p.y}));
    shape.width = line.width;
    shape.cornerVertices = line.numCornerVertices;
    shape.capVertices = line.numCapVertices;
    // Set before the copies below, so the outline and the gloss carry the same pattern at the same
    // offset as the line.
    ApplyLinePattern(shape, line, ctx.time);
    // Under it the outline, over it the gloss (the list keeps the order of equal sorting orders).
    if (line.outlineColor.a > 0.0f && line.outlineWidth > 0.0f) {
        PolylineShape rim = shape;
        // The outline shows on both sides, so its width counts twice: a 0.25 line with an outline
        // of 0.05 gives 0.35.
        rim.width = line.width + 2.0f * line.outlineWidth;
        rim.cornerVertices = std::max(rim.cornerVertices, 4);
        rim.capVertices = std::max(rim.capVertices, 4);
        ctx.list.Polyline(Space::World, std::move(rim), line.outlineColor, {}, 0, line.sortingOrder);
    }
    // Copied before the line is appended, since that moves the shape's points away, yet appended
    // after it to lie on top.
    PolylineShape gloss;
    if (line.glossColor.a > 0.0f) {
        gloss = shape;
        gloss.width = line.width * 0.3f;
    }
    ctx.list.Polyline(Space::World, std::move(shape), line.color, {}, 0, line.sortingOrder);
    if (line.glossColor.a > 0.0f)
        ctx.list.Polyline(Space::World, std::move(gloss), line.glossColor, {}, 0, line.sortingOrder);
}

void DrawTrailRenderer(const TrailRenderer& trail, DrawContext& ctx) {
    if (trail.trail.size() < 2) return;
    PolylineShape shape;
    // The older points are recorded world positions and are drawn as they are; only the last is
    // corrected.
    for (const auto& p : trail.trail) shape.points.push_back({p.position.x, p.position.y});
    // Its newest point is where its object is, and is drawn there.
    shape.points.back() = DrawPose::Correction(*trail.gameObject).Apply(shape.points.back());
    shape.width = trail.width;
    shape.cornerVertices = 4;
    shape.capVertices = 4;
    Color c = trail.color;
    c.a *= 0.6f;
    // The fixed order 10 puts trails above items at the default order 0 and below particles at
    // kParticleOrder.
    ctx.list.Polyline(Space::World, std::move(shape), c, {}, 0, 10);
}

// Colliders without any sprite still show, so a level is never invisible.
void DrawCollider(const Collider2D& col, DrawContext& ctx) {
    const GameObject& o = *col.gameObject;
    if (!o.GetComponent<SpriteRenderer>() && !DrawnSkeleton(o) && o.GetComponent<Collider2D>() == &col)
        AppendCollider(ctx.list, o, kColliderOrder);
}

void DrawBackdrop(const Backdrop& backdrop, DrawContext& ctx) {
    const Sprite* wall = SpriteLibrary::Shared().Find(backdrop.sprite);
    if (!wall) return;
    // Scaled to cover the view, cropping what sticks out: a 5 x 5 wall in a 10 x 20 view gets the
    // larger of 2 and 4, so it is drawn 20 x 20.
    float s = std::max(ctx.viewSize.x / wall->size.x, ctx.viewSize.y / wall->size.y);
    glm::vec2 boxCenter = wall->size * 0.5f - wall->pivot;
    // Centred on the view rather than on the backdrop's object, so it follows the camera.
    Affine2 t = Affine2::Translate(ctx.viewCenter) * Affine2::Scale({s, s}) * Affine2::Translate(-boxCenter);
    SpriteLibrary::Shared().AppendSprite(ctx.list, backdrop.sprite, t, {}, Backdrop::kLayer, 0);
}

}  // namespace

// The draw functions are local to this namespace block and are reached through these bindings; the
// frame's walk skips a component for which the registry finds none.
LR_DRAW(Backdrop, DrawBackdrop)
LR_DRAW(SpriteRenderer, DrawSpriteRenderer)
LR_DRAW(SkeletonAnimation, DrawSkeletonAnimation)
LR_DRAW(ParticleEffect, DrawParticleEffect)
LR_DRAW(LineRenderer, DrawLineRenderer)
LR_DRAW(TrailRenderer, DrawTrailRenderer)
LR_DRAW(Collider2D, DrawCollider)

}  // namespace platform
