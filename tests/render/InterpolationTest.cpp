// Drawing between physics steps: with the display at 60 Hz and physics at
// 50 Hz, a steadily dragged hand must move on every frame shown, stay within
// a step of where it truly is, and keep its arm's line attached.
#include <gtest/gtest.h>

#include <cmath>

#include "arm/ArmFixture.h"
#include "platform/render/DrawPose.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderModule.h"

namespace {

using armtest::ArmWorld;

const platform::Color kArm{0.1f, 0.7f, 0.3f, 1.0f};

// The end of the arm's line in a list built with the renderer's own code.
glm::vec2 LineEnd(platform::Scene& scene) {
    platform::DrawList list;
    platform::RenderModule::BuildList(scene, list, 540, 960);
    for (const auto& item : list.Items())
        if (item.color == kArm) return std::get<platform::PolylineShape>(item.shape).points.back();
    ADD_FAILURE() << "no arm line drawn";
    return {};
}

TEST_F(ArmWorld, ADraggedHandIsDrawnBetweenStepsOnEveryFrameWithItsLine) {
    PlayerController* hand = Hand({0, 0});
    auto* line = scene().CreateObject("Line")->AddComponent<platform::LineRenderer>();
    line->color = kArm;
    hand->lineRenderer = line;
    const float dt = 1.0f / 60.0f;
    engine->Frame(dt);
    hand->OnPress();
    ASSERT_TRUE(hand->isDraging);
    platform::Input::Feed(platform::PointerEvent{platform::PointerType::Move, {40, 0}, true});
    const float step = hand->drawSpeed * platform::Time::fixedDeltaTime;  // how far the hand goes in a step

    float lastTrue = 0, lastDrawn = -1;
    int stillTrue = 0;
    for (int frame = 0; frame < 45; ++frame) {
        engine->Frame(dt);
        const glm::vec2 truth = hand->HandPosition();
        glm::vec2 drawn, lineEnd;
        {
            platform::DrawPose::Frame poses(scene(), engine->StepFraction());
            drawn = platform::DrawPose::ObjectAffine(*hand->gameObject).Apply({0, 0});
            lineEnd = LineEnd(scene());
        }
        if (truth.x == lastTrue) ++stillTrue;
        lastTrue = truth.x;
        EXPECT_GT(drawn.x, lastDrawn + 0.1f * step) << "frame " << frame << ": the drawn hand stood still";
        EXPECT_LE(truth.x - drawn.x, step + 1e-4f) << "frame " << frame;
        EXPECT_GE(truth.x - drawn.x, -1e-4f) << "frame " << frame << ": drawn ahead of the truth";
        EXPECT_NEAR(drawn.y, truth.y, 1e-5f);
        EXPECT_EQ(lineEnd, drawn) << "frame " << frame << ": a gap between the hand and its arm";
        EXPECT_EQ(line->points.back(), glm::vec3(truth, 0.0f)) << "the game's own line keeps the true end";
        lastDrawn = drawn.x;
    }
    EXPECT_GE(stillTrue, 6) << "the true pose stands still on frames without a step (1 in 6)";
    // Screenshots and other builds outside a drawing pass show the true pose.
    EXPECT_EQ(LineEnd(scene()), hand->HandPosition());
}

TEST_F(ArmWorld, ABodyMovedByTheGameIsDrawnWhereItIs) {
    PlayerController* hand = Hand({0, 0});
    engine->Frame(1.0f / 60.0f);
    hand->OnPress();
    platform::Input::Feed(platform::PointerEvent{platform::PointerType::Move, {40, 0}, true});
    engine->Frame(1.0f / 60.0f);
    engine->Frame(1.0f / 60.0f);
    hand->transform().SetPosition({3, 4, 0});  // set by the game after the step
    platform::DrawPose::Frame poses(scene(), 0.5f);
    EXPECT_EQ(platform::DrawPose::ObjectAffine(*hand->gameObject).Apply({0, 0}), glm::vec2(3, 4));
    EXPECT_FALSE(platform::DrawPose::Active());
}

}  // namespace
