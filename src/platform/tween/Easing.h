// Easing functions for tweens: the usual in/out/in-out families (sine, quad,
// cubic, quart, quint, expo, circ, elastic, back, bounce) plus linear.
// Evaluate maps normalised time t in [0, 1] to progress; it is exact at both ends.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease a tween uses when none is set.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;
// Overshoot of the back family.
inline constexpr float BACK_OVERSHOOT = 1.70158f;

// t is clamped to [0, 1]; Evaluate(e, 0) == 0 and Evaluate(e, 1) == 1 for every ease.
float Evaluate(Ease ease, float t);

// Name as written in data files ("OutQuad", "InOutBounce", "Linear"); parsing
// ignores case and also accepts the "easeOutQuad" spelling.
std::string_view EaseName(Ease ease);
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace platform
