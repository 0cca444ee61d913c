#include "platform/render/SceneDraw.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/SkeletonAnimation.h"
#include "platform/render/DrawPose.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform {
namespace {

Affine2 FromMat3(const glm::mat3& m) {
    return {m[0][0], m[0][1], m[1][0], m[1][1], m[2][0], m[2][1]};
}

Color FromVec(const glm::vec4& c) {
    return {c.r, c.g, c.b, c.a};
}

bool Vec2Of(const nlohmann::json& j, glm::vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

// A rig's own shape for a part; false when the shape is not one we know.
bool AppendPartShape(DrawList& list, const nlohmann::json& shape, const Affine2& t, Color color, int order) {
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

}  // namespace

const SkeletonAnimation* DrawnSkeleton(const GameObject& o) {
    const auto* skeleton = o.GetComponent<SkeletonAnimation>();
    if (!skeleton || !skeleton->IsActiveAndEnabled() || !skeleton->IsBuilt()) return nullptr;
    return skeleton;
}

size_t AppendSkeleton(DrawList& list, const SkeletonAnimation& skeleton, int order) {
    const Affine2 object = DrawPose::ObjectAffine(*skeleton.gameObject);
    size_t added = 0;
    for (const PartPose& part : skeleton.ComputePose()) {
        if (!part.visible || part.color.a <= 0.0f) continue;
        const Affine2 t = object * FromMat3(part.transform);
        const Color color = FromVec(part.color);
        if (part.shape) {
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
    const float radius = std::max(effect.size, 0.0f) * 0.5f;
    if (radius <= 0.0f) return 0;
    size_t added = 0;
    for (const auto& p : effect.particles) {
        const float alpha = effect.AlphaOf(p);
        if (alpha <= 0.0f) continue;
        list.Circle(Space::World, p.position, radius, effect.color.WithAlpha(alpha), {}, 0, order);
        ++added;
    }
    return added;
}

void ApplyLinePattern(PolylineShape& shape, const LineRenderer& line, double time) {
    if (line.texture == "zigzag")
        shape.pattern = LinePattern::Zigzag;
    else if (line.texture == "stripes")
        shape.pattern = LinePattern::Stripes;
    else
        return;
    // One period about two line widths long keeps the zigzag's teeth square-ish.
    shape.patternLength = std::max(line.width * 2.0f, 0.05f);
    shape.patternOffset = static_cast<float>(time * static_cast<double>(line.textureSpeed));
    shape.patternColor = Color{1, 1, 1, 0.85f};
}

}  // namespace platform
