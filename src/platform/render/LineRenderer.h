// Data-only render components the game writes and the draw pass reads:
// a line through points (the arm), a trail following its object (the finger
// trail) and a particle effect that plays once (sparks).
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/scene/Component.h"
#include "platform/templates/Registry.h"

namespace platform {

class LineRenderer : public Component {
    LR_COMPONENT(LineRenderer)
  public:
    std::vector<glm::vec3> points;  // world space
    float width = 0.25f;
    int numCornerVertices = 0;
    int numCapVertices = 0;
    Color color{1, 1, 1, 1};
    int sortingOrder = 0;
    // The material's texture: "" for a plain line, or a pattern ("zigzag",
    // "stripes") that scrolls along the line at textureSpeed units a second.
    std::string texture;
    float textureSpeed = 0.0f;
    // Drawn like the sprites: an outline of outlineWidth on each side under
    // the line, and a gloss stripe along its middle (alpha 0: none).
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0.0f;
    Color glossColor{0, 0, 0, 0};

    int PositionCount() const { return static_cast<int>(points.size()); }
    // Growing keeps the old values and fills new entries with (0, 0, 0).
    void SetPositionCount(int count) { points.resize(count < 0 ? 0 : static_cast<size_t>(count)); }
    void SetPosition(int i, const glm::vec3& p) {
        if (i >= 0 && i < PositionCount()) points[static_cast<size_t>(i)] = p;
    }
};

class TrailRenderer : public Component {
    LR_COMPONENT(TrailRenderer)
  public:
    float time = 0.3f;  // seconds a point stays
    float width = 0.2f;
    Color color{1, 1, 1, 1};
    struct Point {
        glm::vec3 position;
        double time;
    };
    std::vector<Point> trail;

    void LateUpdate() override;
};

}  // namespace platform
