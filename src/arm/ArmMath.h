// Small 2D helpers the arm uses everywhere: the game-wide point equality,
// normalising, moving towards a target, the side test and the angle between
// two vectors in degrees.
#pragma once

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace arm {

constexpr float kPointEpsilonSq = 9.99999944e-11f;

inline bool PointsEqual(glm::vec2 a, glm::vec2 b) {
    glm::vec2 d = a - b;
    return d.x * d.x + d.y * d.y < kPointEpsilonSq;
}
inline bool PointsEqual(glm::vec3 a, glm::vec3 b) {
    glm::vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < kPointEpsilonSq;
}

inline glm::vec2 Normalise(glm::vec2 v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1e-5f ? v / len : glm::vec2(0.0f);
}

inline float Distance(glm::vec2 a, glm::vec2 b) {
    return glm::length(a - b);
}

// Straight towards `target` by at most `maxDelta`; lands exactly on it when close enough.
inline glm::vec2 MoveTowards(glm::vec2 current, glm::vec2 target, float maxDelta) {
    glm::vec2 d = target - current;
    float sq = d.x * d.x + d.y * d.y;
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
    float len = std::sqrt(sq);
    return current + d / len * maxDelta;
}
inline glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDelta) {
    glm::vec3 d = target - current;
    float sq = glm::dot(d, d);
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
    return current + d / std::sqrt(sq) * maxDelta;
}

// Strictly left of the directed line a -> b (points on the line are not).
inline bool IsOnTheLeft(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0.0f;
}

inline float AngleDegrees(glm::vec2 u, glm::vec2 v) {
    float denom = std::sqrt(glm::dot(u, u) * glm::dot(v, v));
    if (denom < 1e-15f) return 0.0f;
    float c = std::clamp(glm::dot(u, v) / denom, -1.0f, 1.0f);
    return std::acos(c) * 57.29578f;
}

// The point of the segment a-b nearest to p.
inline glm::vec2 ClosestOnSegment(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    glm::vec2 d = b - a;
    float len2 = glm::dot(d, d);
    if (len2 <= 0.0f) return a;
    return a + d * std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f);
}

inline glm::vec2 XY(glm::vec3 p) {
    return {p.x, p.y};
}

}  // namespace arm
