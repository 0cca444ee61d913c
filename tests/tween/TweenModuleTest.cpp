/*
 * Runs the tween shortcuts against real scene objects, with the engine's frame loop driving the
 * shared manager. The tests create objects, start tweens on their transforms or component fields,
 * step frames, and read the results back from the objects. They also pin down lifetime rules: a
 * tween ends with the object or component it belongs to, and a new camera move replaces the
 * running one. The frame counts assume the default step of 1/60 s, so 60 frames make one second.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/CameraController.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace {

class TweenModuleTest : public testing_support::EngineTest {};

// A component with a colour field, as UI widgets have.
class Tinted : public Component {
  public:
    Color color;
};

}  // namespace

TEST_F(TweenModuleTest, ManagerIsAddedOnceAndRunsAfterTheFrameUpdate) {
    TweenManager& first = Tweens();
    EXPECT_EQ(&first, &Tweens());
    GameObject* o = scene().CreateObject("Mover");
    DOMove(o->transform, {2, 4, 0}, 0.5f).Ease(Ease::Linear);
    // 15 frames make 0.25 s, half the duration, so x is near 1. The tolerance allows for rounding
    // in the summed steps; the end value below must be exact.
    Frames(15, 1.0f / 60.0f);
    EXPECT_NEAR(o->transform.Position().x, 1.0f, 1e-4f);
    Frames(15, 1.0f / 60.0f);
    EXPECT_EQ(o->transform.Position(), glm::vec3(2, 4, 0));
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenModuleTest, TweenOfADestroyedObjectDiesSilently) {
    GameObject* o = scene().CreateObject("Doomed");
    Tinted* tinted = o->AddComponent<Tinted>();
    GameObject* keeper = scene().CreateObject("Keeper");
    Tinted* kept = keeper->AddComponent<Tinted>();
    int completed = 0;
    DOScale(o->transform, 3.0f, 1.0f).OnComplete([&] { ++completed; });
    DOFade(*tinted, tinted->color, 0.0f, 1.0f).OnComplete([&] { ++completed; });
    // A field tween dies with its component even when the object lives on.
    DOFade(*kept, kept->color, 0.0f, 1.0f).OnComplete([&] { ++completed; });
    Frames(10);
    scene().Destroy(o);
    // Destroys the component only; its object Keeper stays in the scene.
    scene().Destroy(kept);
    Frames(1);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
    // Runs well past the one-second durations, so a tween that had survived would have completed
    // by now.
    Frames(80);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenModuleTest, KillTweensStopsEveryTweenOfThatObjectOnly) {
    GameObject* a = scene().CreateObject("A");
    GameObject* b = scene().CreateObject("B");
    Tinted* tinted = a->AddComponent<Tinted>();
    DOMoveX(a->transform, 5.0f, 1.0f);
    DOFade(*tinted, tinted->color, 0.0f, 1.0f);
    DOFloat(
        *tinted, [tinted] { return tinted->color.r; }, [tinted](float r) { tinted->color.r = r; }, 0.0f,
        1.0f);
    DOMoveX(b->transform, 5.0f, 1.0f);
    // Lets the tweens run for 0.1 s, so the kill hits them in mid-flight.
    Frames(6);
    // Counts the transform tween plus the two on the component: killing by object also covers the
    // tweens of its components.
    EXPECT_EQ(KillTweens(a), 3);
    const float ax = a->transform.Position().x;
    const Color c = tinted->color;
    Frames(60);
    EXPECT_EQ(a->transform.Position().x, ax);
    EXPECT_EQ(tinted->color, c);
    EXPECT_EQ(b->transform.Position().x, 5.0f);
}

TEST_F(TweenModuleTest, RotateTakesTheShortWayRound) {
    GameObject* o = scene().CreateObject("Wheel");
    o->transform.SetAngle2D(170.0f);
    // From 170 to -170 the short way is +20 degrees, not -340.
    DORotate(o->transform, -170.0f, 1.0f).Ease(Ease::Linear);
    Frames(30);  // half way: through 180, not through 0
    // Half way may read as 180 or -180, hence the absolute value.
    EXPECT_NEAR(std::abs(o->transform.Angle2D()), 180.0f, 0.5f);
    Frames(30);
    EXPECT_NEAR(o->transform.Angle2D(), -170.0f, 1e-3f);
}

TEST_F(TweenModuleTest, CameraMovesReachTheirTargetAtOneSecondWithOutQuad) {
    GameObject* cam = scene().CreateObject("Main Camera");
    auto* controller = cam->AddComponent<CameraController>();
    struct Case {
        void (CameraController::*move)();
        float from, to;
    };
    // Each case starts where the previous one ended, so the order matters. The second move at half
    // time is at 5.5 + 0.75 * -11 = -2.75.
    const Case cases[] = {
        {&CameraController::MoveCameraToRight, 0.0f, 5.5f},
        {&CameraController::MoveCameraToLeft, 5.5f, -5.5f},
        {&CameraController::MoveCameraToMidle, -5.5f, 0.0f},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(cam->transform.Position().x, c.from);
        (controller->*c.move)();
        Frames(30);  // out-quad at half time: three quarters of the way
        EXPECT_NEAR(cam->transform.Position().x, c.from + 0.75f * (c.to - c.from), 1e-3f);
        // Frame 59 must still be short of the target and frame 60 exactly on it, which fixes the
        // duration at one second.
        Frames(29);
        EXPECT_NE(cam->transform.Position().x, c.to);
        Frames(1);
        EXPECT_EQ(cam->transform.Position().x, c.to);
    }
}

TEST_F(TweenModuleTest, NewCameraMoveReplacesTheRunningOne) {
    GameObject* cam = scene().CreateObject("Main Camera");
    auto* controller = cam->AddComponent<CameraController>();
    controller->MoveCameraToRight();
    Frames(30);
    controller->MoveCameraToLeft();
    float lowest = cam->transform.Position().x;
    // 90 frames outlast both the 0.5 s left of the old move and the full second of the new one. If
    // both ran, x would rise in some frame.
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        EXPECT_LE(cam->transform.Position().x, lowest + 1e-6f) << "the old move still pushes right";
        lowest = std::min(lowest, cam->transform.Position().x);
    }
    EXPECT_EQ(cam->transform.Position().x, -5.5f);
}
