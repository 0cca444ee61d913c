/*
 * Turns linear progress into eased progress and converts Ease values to and from text. Evaluate
 * pins both ends, then picks a formula by case; the power and bounce families go through small
 * helpers that expect t already limited to 0..1. EaseName and ParseEase share one name table,
 * indexed by the numeric value of Ease. Nothing here keeps mutable state.
 */
#include "platform/tween/Easing.h"

#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace platform {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Four parabolas of equal curvature, with n1 = d1 * d1 so that neighbours meet at exactly 1. The
// first ends at t = 1 / 2.75 with 7.5625 / 7.5625 = 1; the second dips to 0.75 at 1.5 / 2.75 and
// is back at 1 by 2 / 2.75. Changing one constant alone breaks the joins.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// Polynomial family of degree n: in, out and in-out.
float InPow(float t, int n) {
    return std::pow(t, static_cast<float>(n));
}
float OutPow(float t, int n) {
    // The in curve mirrored in time and value: t = 0.5 with n = 2 gives 1 - 0.25 = 0.75.
    return 1.0f - std::pow(1.0f - t, static_cast<float>(n));
}
float InOutPow(float t, int n) {
    const float p = static_cast<float>(n);
    // The factor 2^(n-1) makes the halves meet at 0.5: for n = 3, 4 * 0.125 = 0.5 on the left and
    // 1 - 1 / 2 on the right.
    return t < 0.5f ? std::pow(2.0f, p - 1.0f) * std::pow(t, p) : 1.0f - std::pow(-2.0f * t + 2.0f, p) / 2.0f;
}

// The order must match the enumerators of Ease, because the index is cast straight to and from the
// enum. A new easing needs its name at the same position and a larger array size.
constexpr std::array<std::string_view, 31> NAMES = {
    "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce",
};

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The unsigned char casts matter because tolower is undefined for negative char values other
    // than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Clamping here makes both ends exact for every family (back and elastic
    // would otherwise land a rounding error away from 0 or 1).
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    constexpr float c1 = BACK_OVERSHOOT;
    constexpr float c2 = c1 * 1.525f;
    // One more than c1, so that InBack reaches c3 - c1 = 1 at t = 1.
    constexpr float c3 = c1 + 1.0f;
    constexpr float c4 = 2.0f * PI / 3.0f;  // elastic period 0.3
    constexpr float c5 = 2.0f * PI / 4.5f;  // in-out elastic period 0.45
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * PI / 2.0f);
        case Ease::OutSine:
            return std::sin(t * PI / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        // The formula alone would give 2^-10, about 0.001, at t = 0; the early return supplies the
        // exact 0.
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        // A growing sine whose phase puts its trough at the end: at t = 1 the angle is -0.75 * c4
        // = -pi/2, so the negated product is 1. Elastic results can leave the 0..1 range, so
        // callers must accept values outside it.
        case Ease::InElastic:
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c4);
        case Ease::OutElastic:
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * c4) + 1.0f;
        // Both halves reach the angle -1.125 * c5 = -pi/2 at t = 0.5, where each gives 0.5.
        case Ease::InOutElastic:
            return t < 0.5f
                       ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f
                       : std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5) / 2.0f +
                             1.0f;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        // At t = 0.5 the c2 terms cancel in both halves, leaving 0.5 whatever the overshoot.
        case Ease::InOutBack:
            return t < 0.5f
                       ? (std::pow(2.0f * t, 2.0f) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f
                       : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) + 2.0f) /
                             2.0f;
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        // Each half runs a full bounce at double speed and half height. At t = 0.25,
        // OutBounce(0.5) = 0.765625, so the result is about 0.117.
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value outside the cases above; it behaves as linear, matching the fallback
    // in EaseName.
    return t;
}

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    return i < NAMES.size() ? NAMES[i] : std::string_view("Linear");
}

std::optional<Ease> ParseEase(std::string_view name) {
    // Accepts an "ease" prefix in any letter case, so "easeOutQuad" and "outquad" both find
    // OutQuad. Unlike EaseName, an unknown name gives nullopt rather than falling back to linear.
    if (name.size() > 4 && EqualNoCase(name.substr(0, 4), "ease")) name.remove_prefix(4);
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (EqualNoCase(name, NAMES[i])) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace platform
