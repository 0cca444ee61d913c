// Chains of ordinary gestures on the shipped chapters: grabbing a hand again
// while it draws back, tapping during a pull, the other hand after a pull,
// hands lost or hidden in the middle of a touch, the goal's centre.
#include "ChapterPlay.h"
#include "arm/ArmMath.h"
#include "arm/PlayerBodyController.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"

using glm::vec2;
using scenario::ChapterPlay;

namespace {

// Chapter index 1: a box from (-1, -4.5) to (3, -3.5) between the blue hand
// and the goal at (1, -1.5).
TEST_F(ChapterPlay, HandGrabbedAgainWhileDrawingBackIsSolid) {
    Start("chapter02");
    PlayerController* blue = Blue();
    vec2 rest = blue->originalPoint;
    Down(rest);
    Frames(1);
    DragTo({1.0f, -5.6f}, 10);
    Frames(10);
    Up();
    Frames(3);
    ASSERT_FALSE(blue->isOriginPos);  // on its way back
    Down(blue->HandPosition());
    Frames(1);
    ASSERT_TRUE(blue->isDraging);
    DragTo({1.2f, -1.6f}, 20);  // straight up through the box into the goal
    Frames(30);
    EXPECT_LT(blue->HandPosition().y, -4.5f);  // the box stops it
    Up();
    Frames(5);
    EXPECT_FALSE(gc().isLevelComplete);
}

// Chapter index 3: the red hand grabs the move target at (-2.5, -1) inside
// the multi target, and the pull wins.
TEST_F(ChapterPlay, TapsOnEitherHandDuringAPullLeaveThePullAlone) {
    Start("chapter04");
    PlayerController* red = Red();
    PlayerController* blue = Blue();
    Down(red->originalPoint);
    Frames(1);
    DragTo({-2.5f, -1.1f}, 25);
    Frames(10);
    Up();
    Frames(8);
    ASSERT_TRUE(gc().isPlayerMoving);
    for (PlayerController* hand : {red, red, blue}) {
        Down(hand->HandPosition());
        Frames(2);
        Up();
        Frames(2);
    }
    // Where the pull leaves the body (the chapter's ending moves it on later).
    for (int f = 0; f < 120 && gc().isPlayerMoving; ++f) Frames(1);
    EXPECT_FALSE(gc().isPlayerMoving);
    EXPECT_TRUE(gc().isLevelComplete);
    EXPECT_NEAR(red->player->transform.Position().y, -1.0f - 0.75f, 1e-3f);
}

TEST_F(ChapterPlay, PressHeldFromBeforeThePullEndDoesNotDragTheHandAfterIt) {
    Start("chapter04");
    PlayerController* red = Red();
    Down(red->originalPoint);
    Frames(1);
    DragTo({-2.5f, -1.1f}, 25);
    Frames(10);
    Up();
    Frames(8);
    Down(red->HandPosition());  // held on the red hand through the arrival
    Frames(200);
    ASSERT_FALSE(gc().isPlayerMoving);
    DragTo({2.0f, 3.0f}, 20);
    Up();
    Frames(2);
    EXPECT_FALSE(red->isDraging);
    EXPECT_LT(arm::Distance(red->HandPosition(), red->originalPoint), 1e-4f);
}

// Chapter index 4: a red pull to (-3, 2), then the blue hand to the goal.
TEST_F(ChapterPlay, OtherHandRestsAtItsNewShoulderAfterAPull) {
    Start("chapter05");
    PlayerController* red = Red();
    PlayerController* blue = Blue();
    // The blue hand is still drawing back when the pull arrives.
    Down(blue->originalPoint);
    Frames(1);
    DragTo({3.0f, -5.0f}, 10);
    Up();
    Frames(1);
    Down(red->originalPoint);
    Frames(1);
    DragTo({-3.0f, 1.9f}, 34);
    Up();
    Frames(240);
    ASSERT_FALSE(gc().isPlayerMoving);
    vec2 body = arm::XY(red->player->transform.Position());
    ASSERT_NEAR(body.y, 2.0f - 0.75f, 1e-3f);
    EXPECT_LT(arm::Distance(blue->HandPosition(), blue->originalPoint), 1e-4f);
    EXPECT_LT(arm::Distance(blue->originalPoint, body + blue->offset), 1e-4f);
    EXPECT_TRUE(blue->lastWrapPoints.empty());
    EXPECT_EQ(blue->index, -1);
    EXPECT_FALSE(blue->isEndDrag);  // no frozen path left for the hazard tests
}

TEST_F(ChapterPlay, RedHandShowsTheHoldingSpriteWhileItPulls) {
    Start("chapter04");
    PlayerController* red = Red();
    auto* sprite = red->gameObject->GetComponent<platform::SpriteRenderer>();
    Down(red->originalPoint);
    Frames(1);
    DragTo({-2.5f, -1.1f}, 25);
    Frames(10);
    Up();
    int moving = 0, holding = 0;
    for (int f = 0; f < 200; ++f) {
        Frames(1);
        if (!gc().isPlayerMoving) continue;
        ++moving;
        holding += sprite->sprite == red->hodingHandSprite;
    }
    ASSERT_GT(moving, 10);
    EXPECT_EQ(holding, moving);
    EXPECT_EQ(sprite->sprite, red->handSprite);  // open again at rest
}

// A hand cut off in the middle of its drag hears nothing more: its release
// neither raises the mouse-up flag nor starts a pull.
TEST_F(ChapterPlay, HandCutOffDuringItsDragGetsNoRelease) {
    Start("chapter04");
    PlayerController* red = Red();
    Down(red->originalPoint);
    Frames(1);
    DragTo({-2.5f, -1.1f}, 25);
    Frames(10);
    red->LoseHandTrigger();
    Frames(1);
    Up();
    Frames(1);
    EXPECT_FALSE(gc().isMouseUp);
    EXPECT_FALSE(gc().isPlayerMoving);
    EXPECT_FALSE(red->isDraging);
    EXPECT_EQ(platform::Input::CapturedCollider(), nullptr);
}

// The body lands for 0.75 s at the start of every chapter with the hands
// hidden; a press on a hand's place then shows the hands at once and takes
// that hand on the next frame.
TEST_F(ChapterPlay, PressWhileTheBodyLandsTakesTheHand) {
    Start("chapter01", 4);
    PlayerController* blue = Blue();
    ASSERT_FALSE(blue->gameObject->ActiveInHierarchy()) << "the landing hides the hands";
    Down(blue->originalPoint);
    Frames(2);
    EXPECT_TRUE(blue->gameObject->ActiveInHierarchy());
    EXPECT_TRUE(blue->isDraging);
    DragTo(blue->originalPoint + vec2(0, 2), 10);
    Frames(3);
    EXPECT_GT(blue->HandPosition().y, blue->originalPoint.y + 1.5f);
    Up();
    Frames(60);
    EXPECT_LT(arm::Distance(blue->HandPosition(), blue->originalPoint), 1e-4f);
}

// The hands are hidden with the body's death pose and cannot be pressed.
TEST_F(ChapterPlay, HandsDisappearWithTheBombDeath) {
    Start("chapter01");
    auto* body = Red()->player.Get()->GetComponent<PlayerBodyController>();
    ASSERT_NE(body, nullptr);
    vec2 at = Blue()->originalPoint;
    body->PlayerDeadByBomb();
    Frames(1);
    EXPECT_FALSE(Blue()->gameObject->ActiveInHierarchy());
    EXPECT_FALSE(Red()->gameObject->ActiveInHierarchy());
    Down(at);
    Frames(1);
    EXPECT_EQ(platform::Input::CapturedCollider(), nullptr);
}

// Chapter index 0: the goal, radius 0.5, at (2.5, -3).
struct GoalCase {
    const char* name;
    vec2 release;
    bool wins;
};
// Parameterised cases print as their names, not as byte dumps.
void PrintTo(const GoalCase& c, std::ostream* os) {
    *os << c.name;
}

class GoalRelease : public ChapterPlay, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(GoalRelease, WinsOnTheCentreAndTheRimButNotOutside) {
    const GoalCase& c = GetParam();
    Start("chapter01");
    PlayerController* blue = Blue();
    Down(blue->originalPoint);
    Frames(1);
    DragTo(c.release, 20);
    Frames(20);
    Up();
    Frames(2);
    EXPECT_EQ(gc().isLevelComplete, c.wins) << c.name;
    Frames(120);
    EXPECT_FALSE(gc().isMouseUp) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Chapter1, GoalRelease,
                         ::testing::Values(GoalCase{"centre", {2.5f, -3.0f}, true},
                                           GoalCase{"rim", {2.5f + 0.7f, -3.0f}, true},
                                           GoalCase{"outside", {2.5f + 0.9f, -3.0f}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
