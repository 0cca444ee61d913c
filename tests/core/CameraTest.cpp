// Camera framing for the screen, the nine anchors and the camera moves.
#include <cmath>

#include "TestSupport.h"
#include "core/CameraController.h"
#include "platform/Screen.h"

using namespace platform;

class CameraTest : public testing_support::EngineTest {
  protected:
    // Screen's size and inset are static and would carry over into the next test, so they are put
    // back here whether or not the test passed.
    void TearDown() override {
        Screen::Set(1080, 1920);
        Screen::bottomInset = 0;
        EngineTest::TearDown();
    }
};

TEST_F(CameraTest, NarrowScreensWidenTheViewAndFollowItsChanges) {
    // The expected sizes keep the width seen at an aspect of 0.5625. At 1080x2400 the aspect is
    // 0.45, so 10 * 0.5625 / 0.45 = 12.5. The 1440x1920 screen is wider than the reference and
    // keeps its size of 10.
    struct Case {
        int w, h;
        float size;
    } cases[] = {{1080, 2400, 12.5f}, {1080, 1920, 10.0f}, {1440, 1920, 10.0f}};
    for (const auto& c : cases) {
        Screen::Set(c.w, c.h);
        GameObject* o = scene().CreateObject("cam");
        auto* cam = o->AddComponent<Camera>();
        cam->orthographicSize = 10.0f;
        o->AddComponent<CameraController>();
        Frames(1);
        EXPECT_NEAR(cam->orthographicSize, c.size, 1e-4) << c.w << "x" << c.h;
        // The aspect is now 0.36, which gives 15.625 from the scene's 10 in every case. Fitting
        // again from the first case's 12.5 would give about 19.5.
        Screen::Set(1080, 3000);  // a later change is fitted from the scene's size, not compounded
        Frames(1);
        EXPECT_NEAR(cam->orthographicSize, 10.0f * 0.5625f * 3000.0f / 1080.0f, 1e-3) << c.w << "x" << c.h;
        scene().Destroy(o);
        Frames(1);
    }
}

// A strip kept at the bottom (the ad banner) leaves the room the view above
// it: on the frame it comes or goes, the whole room (10.8 x 19.2 units at
// size 9.6) still fits, and no more room than needed is lost at the sides.
TEST_F(CameraTest, TheRoomStaysFramedAboveABannerThatComesAndGoes) {
    struct Case {
        int w, h;
    } screens[] = {{1080, 1920}, {1080, 2400}, {1440, 1920}, {1080, 1800}};
    for (const auto& sc : screens) {
        Screen::Set(sc.w, sc.h);
        Screen::bottomInset = 0;
        GameObject* o = scene().CreateObject("cam");
        auto* cam = o->AddComponent<Camera>();
        cam->orthographicSize = 9.6f;
        o->AddComponent<CameraController>();
        Frames(1);
        // The insets grow, shrink and return to 0 on the same camera, so a fit that started from
        // the previous size instead of 9.6 would drift and fail.
        for (int inset : {150, 0, 400, 150, 0}) {
            Screen::bottomInset = inset;
            Frames(1);
            // Half extents are compared with half the room, 9.6 high and 5.4 wide. Without a
            // banner, 1080x2400 needs a half height of 12, since 12 * 0.45 = 5.4.
            const float halfH = cam->orthographicSize;
            const float halfW = halfH * cam->Aspect();
            SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h) + " banner " +
                         std::to_string(inset));
            EXPECT_GE(halfH, 9.6f - 1e-4f) << "the room's top or floor is cut";
            EXPECT_GE(halfW, 5.4f - 1e-4f) << "the room's sides are cut";
            // At least one direction has to fit exactly. A view larger than the room both ways
            // would pass the two checks above but show more than it needs to.
            EXPECT_TRUE(std::abs(halfH - 9.6f) < 1e-3f || std::abs(halfW - 5.4f) < 1e-3f)
                << "framed too loose";
        }
        scene().Destroy(o);
        Frames(1);
    }
    Screen::bottomInset = 0;
}

TEST_F(CameraTest, MovesTweenXOverOneSecondAndSetLeftIsImmediate) {
    GameObject* o = scene().CreateObject("cam");
    o->transform.SetLocalPosition({0, 2, -10});
    o->AddComponent<Camera>();
    auto* cc = o->AddComponent<CameraController>();
    Frames(1);
    cc->MoveCameraToLeft();
    // Thirty frames are half of the one-second move. Out-quad has then covered 1 - 0.5 * 0.5 =
    // 0.75 of the way, about -4.1, well past the -2.75 tested here. The 31 frames that follow
    // carry it just beyond the end.
    Frames(30);
    float half = o->transform.LocalPosition().x;
    EXPECT_LT(half, -5.5f * 0.5f);  // out-quad: past the middle at half time
    EXPECT_GT(half, -5.5f);
    Frames(31);
    EXPECT_NEAR(o->transform.LocalPosition().x, -5.5f, 1e-4);
    cc->MoveCameraToRight();
    engine->RunFor(1.05f);
    EXPECT_NEAR(o->transform.LocalPosition().x, 5.5f, 1e-4);
    // The immediate move goes to -5, not to the tween's -5.5, and no frame runs before the check.
    // The y and z set at the start must survive all the moves.
    cc->SetCameraToLeft();
    EXPECT_EQ(o->transform.Position(), glm::vec3(-5, 2, -10));
}

TEST_F(CameraTest, ViewportSizesTheCameraAndPublishesItsAnchors) {
    GameObject* o = scene().CreateObject("vp");
    o->transform.SetLocalPosition({1, 2, -10});
    // The size is checked right after activation with no frame between, so the units and the
    // constraint must be set while the object is still inactive.
    o->SetActive(false);
    auto* cam = o->AddComponent<Camera>();
    auto* vp = o->AddComponent<ViewportHandler>();
    vp->UnitsSize = 10;
    vp->constraint = Constraint::Landscape;
    o->SetActive(true);
    // Under Landscape the 10 units are the width: the height is 10 / 0.5625 = 17.78 and the camera
    // size half of that, 8.89. Under Portrait they are the height, which gives a size of 5 and a
    // width of 5.625.
    EXPECT_NEAR(cam->orthographicSize, 10.0f / 0.5625f / 2.0f, 1e-4);
    vp->constraint = Constraint::Portrait;
    vp->ComputeResolution();
    EXPECT_NEAR(cam->orthographicSize, 5.0f, 1e-5);
    EXPECT_NEAR(vp->Width(), 10 * 0.5625f, 1e-4);
    EXPECT_NEAR(vp->TopRight().x, 1 + 10 * 0.5625f / 2, 1e-4);
    EXPECT_NEAR(vp->TopRight().y, 7, 1e-4);
    // Anchors are placed around the camera's x and y, here 2 - 5 = -3 for the bottom, but lie at z
    // 0 and not at the camera's -10.
    EXPECT_EQ(vp->BottomCenter(), glm::vec3(1, -3, 0));
}

TEST_F(CameraTest, AnchorWaitsForALateViewportAndSaysHowLong) {
    // The instance is static, so one left from earlier would be found at once and the anchor would
    // never have to wait.
    ViewportHandler::Instance.Reset();
    GameObject* a = scene().CreateObject("anchored");
    auto* anchor = a->AddComponent<CameraAnchor>();
    anchor->anchorType = AnchorType::TopLeft;
    anchor->anchorOffset = {0.5f, -0.5f, 0};
    LogCapture cap;
    Frames(1);  // started and waited through frame 1; the viewport comes in frame 2
    GameObject* o = scene().CreateObject("vp");
    o->SetActive(false);
    o->AddComponent<Camera>();
    o->AddComponent<ViewportHandler>()->UnitsSize = 10;
    o->SetActive(true);
    Frames(1);
    EXPECT_TRUE(cap.Contains(
        "CameraAnchor found ViewportHandler instance after waiting 2 frame(s). You might want to check that "
        "ViewportHandler has an earlie execution order."));
    glm::vec3 p = a->transform.Position();
    // The late viewport sits at the origin with a height of 10, so its top left corner is
    // (-2.8125, 5). The offset moves the anchored object to (-2.3125, 4.5).
    EXPECT_NEAR(p.x, -10 * 0.5625f / 2 + 0.5f, 1e-4);
    EXPECT_NEAR(p.y, 4.5f, 1e-4);
    EXPECT_FALSE(anchor->updateAnchorRoutine);
}
