/*
 * Checks the easing functions and the keyframed curve that can shape a tween. The easing tests
 * sweep the whole enum for exact end values and name round trips, then compare chosen points with
 * hand-computed results. The curve tests cover the two factory shapes, Hermite interpolation
 * between keys, and loading from JSON, where bad input must give no curve and a filled error
 * string. Nothing here needs a scene or a manager, since each result depends on its arguments
 * alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Easing.h"

using namespace platform;

namespace {
// Relies on InOutBounce being the last enumerator and on values running from 0 without gaps. An
// ease added after it would be skipped by the sweep below.
constexpr int EASE_COUNT = static_cast<int>(Ease::InOutBounce) + 1;
}

TEST(Easing, EveryEaseIsExactAtBothEndsAndRoundTripsItsName) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        const auto e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        // Exact comparison on purpose: an ease has to land on 0 and 1 without rounding error.
        // Progress outside 0..1 is clamped, and NaN, which compares false with everything, has to
        // give the start value.
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 7.0f), 1.0f);
        EXPECT_EQ(Evaluate(e, NAN), 0.0f);
        EXPECT_EQ(ParseEase(EaseName(e)), e);
    }
}

TEST(Easing, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The in-out eases run the in-shape at double speed, then its mirror. InOutCubic at 0.25 is 4
    // * 0.25^3 = 0.0625, and at 0.75 it is 1 - 0.5^3 / 2 = 0.9375. InBounce mirrors OutBounce: 1 -
    // 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // first bounce touches the ground
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Easing, BackAndElasticOvershoot) {
    float maxOutBack = 0.0f, minInBack = 0.0f, maxOutElastic = 0.0f;
    // Scans interior points only. A step of 0.001 is fine enough for the 1e-4 tolerance because a
    // curve is flat around its peak.
    for (int i = 1; i < 1000; ++i) {
        const float t = i / 1000.0f;
        maxOutBack = std::max(maxOutBack, Evaluate(Ease::OutBack, t));
        minInBack = std::min(minInBack, Evaluate(Ease::InBack, t));
        maxOutElastic = std::max(maxOutElastic, Evaluate(Ease::OutElastic, t));
    }
    // 1.70158 is the overshoot that peaks ten percent past the end.
    EXPECT_NEAR(maxOutBack, 1.1f, 1e-4f);
    EXPECT_NEAR(minInBack, -0.1f, 1e-4f);
    EXPECT_GT(maxOutElastic, 1.3f);  // period 0.3: first swing goes a third past the end
}

TEST(Easing, ParseAcceptsDataSpellings) {
    // The "ease" prefix is optional and case is ignored, while an unknown or empty name gives
    // nullopt instead of a default ease.
    EXPECT_EQ(ParseEase("easeOutBack"), Ease::OutBack);
    EXPECT_EQ(ParseEase("inoutbounce"), Ease::InOutBounce);
    EXPECT_EQ(ParseEase("Linear"), Ease::Linear);
    EXPECT_EQ(ParseEase("OutWobble"), std::nullopt);
    EXPECT_EQ(ParseEase(""), std::nullopt);
}

TEST(AnimationCurve, LinearAndEaseInOut) {
    // Arguments are start time, start value, end time, end value. Time 0.5 is a quarter of the
    // way, so 2 + 0.25 * 4 = 3.
    const auto line = AnimationCurve::Linear(0.0f, 2.0f, 2.0f, 6.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 3.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(2.0f), 6.0f);
    const auto smooth = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.15625f);  // 3s^2 - 2s^3
}

// A key lists time, value, in-tangent, out-tangent. Outside the keys the nearest end value holds,
// an empty curve gives 0, and a single key gives its value at other times too.
TEST(AnimationCurve, HermiteBetweenKeysExactAtKeysClampedOutside) {
    // Unsorted on purpose: keys are ordered by time.
    const AnimationCurve c({{2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    EXPECT_FLOAT_EQ(c.Evaluate(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.75f);  // h10 * dt * 2 + h01 * 1 = 0.25 + 0.5
    EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(9.0f), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve({{1.0f, 4.0f}}).Evaluate(0.0f), 4.0f);
}

TEST(AnimationCurve, FromJson) {
    auto c = AnimationCurve::FromJson(nlohmann::json::parse(
        R"([{"time": 0, "value": 0, "outTangent": 1}, [1, 1, 1], {"time": 2, "value": 3, "inTangent": 0}])"));
    ASSERT_TRUE(c);
    ASSERT_EQ(c->Keys().size(), 3u);
    EXPECT_FLOAT_EQ(c->Keys()[0].outTangent, 1.0f);
    // The array form [time, value, inTangent] may stop early; the missing out-tangent reads as 0.
    EXPECT_FLOAT_EQ(c->Keys()[1].inTangent, 1.0f);
    EXPECT_FLOAT_EQ(c->Keys()[1].outTangent, 0.0f);
    EXPECT_FLOAT_EQ(c->Evaluate(0.5f), 0.5f);  // unit slopes on both ends: a straight line

    // In order: not an array, a key without a value, a key array that is too short, a time that is
    // not a number, and entries that are neither object nor array.
    for (const char* bad : {R"({"time": 0})", R"([{"time": 0}])", R"([[0]])", R"([["a", 1]])", R"([1, 2])"}) {
        std::string error;
        EXPECT_FALSE(AnimationCurve::FromJson(nlohmann::json::parse(bad), &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}
