/*
 * Keys are held in ascending time, and Evaluate's binary search depends on that order without
 * checking it. The constructor sorts whatever it receives, while AddKey inserts at the right
 * place. FromJson gathers keys in file order and leaves the sorting to the constructor, after
 * turning any DataError from the reader into an empty result.
 */
#include "platform/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/JsonReader.h"

namespace platform {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Keys at equal times make a step: with (1, 5) then (1, 9) between other keys, the curve
    // approaches 5 and is 9 at time 1, so their order matters.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Coinciding times get slope 0 instead of a division by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
    // Inserting after keys of equal time matches the constructor's stable sort.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (!(time > keys_.front().time)) return keys_.front().value;  // NaN holds the first value
    if (time >= keys_.back().time) return keys_.back().value;
    // First key strictly after `time`; its predecessor starts the segment.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    // The range checks above leave time strictly inside the keys, so next is neither begin nor end
    // and both references are valid.
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite weights for s in 0..1. Tangents are slopes per unit of time, hence the factor dt
    // below. EaseInOut(0, 0, 1, 10) at 0.25 gives h01 = 0.15625, so 1.5625.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

std::optional<AnimationCurve> AnimationCurve::FromJson(const nlohmann::json& j, std::string* error) {
    std::vector<Keyframe> keys;
    try {
        for (const JsonReader& k : JsonReader(j, "", "curve").Elements()) {
            Keyframe key;
            if (k.Json().is_array()) {
                const auto v = k.Elements(2);
                if (v.size() > 4) k.Fail("a key is [time, value(, inTangent, outTangent)]");
                key.time = v[0].AsFloat();
                key.value = v[1].AsFloat();
                // Three numbers set only the in tangent; the out tangent stays 0.
                if (v.size() > 2) key.inTangent = v[2].AsFloat();
                if (v.size() > 3) key.outTangent = v[3].AsFloat();
            } else {
                k.Allow({"time", "value", "inTangent", "outTangent"});
                key.time = k.Float("time");
                key.value = k.Float("value");
                key.inTangent = k.Float("inTangent", key.inTangent);
                key.outTangent = k.Float("outTangent", key.outTangent);
            }
            keys.push_back(key);
        }
    } catch (const DataError& e) {
        // One bad key discards the whole curve.
        if (error) *error = e.what();
        return std::nullopt;
    }
    return AnimationCurve(std::move(keys));
}

}  // namespace platform
