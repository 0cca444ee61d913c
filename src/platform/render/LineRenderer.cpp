/*
 * Keeps a trail's recent positions, adding new ones at the back and dropping old ones from the
 * front on each LateUpdate. The registrations list the fields of both components by name.
 */
#include "platform/render/LineRenderer.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace platform {

void TrailRenderer::LateUpdate() {
    const double now = Time::time;
    glm::vec3 p = transform().Position();
    if (trail.empty() || trail.back().position != p) trail.push_back({p, now});
    // Points are added in time order, so the expired ones are at the front: with time 0.3 at now
    // 1.0, those stamped before 0.7 go.
    size_t drop = 0;
    while (drop < trail.size() && now - trail[drop].time > time) ++drop;
    trail.erase(trail.begin(), trail.begin() + static_cast<long>(drop));
}

LR_REGISTER(LineRenderer, f("points", &LineRenderer::points); f("width", &LineRenderer::width);
            f("numCornerVertices", &LineRenderer::numCornerVertices);
            f("numCapVertices", &LineRenderer::numCapVertices); f("color", &LineRenderer::color);
            f("sortingOrder", &LineRenderer::sortingOrder); f("texture", &LineRenderer::texture);
            f("textureSpeed", &LineRenderer::textureSpeed); f("outlineColor", &LineRenderer::outlineColor);
            f("outlineWidth", &LineRenderer::outlineWidth); f("glossColor", &LineRenderer::glossColor);)
LR_REGISTER(TrailRenderer, f("time", &TrailRenderer::time); f("width", &TrailRenderer::width);
            f("color", &TrailRenderer::color);)

}  // namespace platform
