// An authored curve: keyframes with in/out tangents, evaluated with cubic
// Hermite interpolation between neighbouring keys and held flat outside them.
// Used as a custom ease for tweens and for data-driven motion.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at this key
    float outTangent = 0.0f;  // slope leaving this key
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys are sorted by time (stable, so equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: slow start, slow finish.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // A JSON array of keys, each either {"time", "value", "inTangent", "outTangent"}
    // (tangents default to 0) or [time, value, inTangent, outTangent] (tangents
    // optional). Returns nullopt with `error` set when the input is not such a list.
    static std::optional<AnimationCurve> FromJson(const nlohmann::json& j, std::string* error = nullptr);

    // 0 with no keys; the first/last value before/after the keys.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return keys_; }
    void AddKey(const Keyframe& key);

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace platform
