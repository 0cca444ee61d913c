// The arm's bend points around polygon obstacles in a real physics world.
#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "ArmFixture.h"
#include "arm/ArmMath.h"

using armtest::ArmWorld;
using glm::vec2;

namespace {

void ExpectPath(const std::vector<vec2>& got, const std::vector<vec2>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << "point " << i;
    }
}

struct LastBendCase {
    vec2 hand;
    float angleSum;
    bool stays;
};
// Parameterised cases print as their names, not as byte dumps.
void PrintTo(const LastBendCase& c, std::ostream* os) {
    *os << "hand (" << c.hand.x << ", " << c.hand.y << "), angle sum " << c.angleSum
        << (c.stays ? ", stays" : ", unwraps");
}

// W = (0, 0) around an obstacle centred at (0, -1), the bend before it at (-2, 0).
class LastBendRelease : public ArmWorld, public ::testing::WithParamInterface<LastBendCase> {};

TEST_P(LastBendRelease, FollowsTheAngleAndSideRules) {
    const LastBendCase& c = GetParam();
    const vec2 w{0, 0}, centre{0, -1}, before{-2, 0};
    float a = arm::AngleDegrees(arm::Normalise(before - w), arm::Normalise(w - centre)) +
              arm::AngleDegrees(arm::Normalise(c.hand - w), arm::Normalise(w - centre));
    EXPECT_NEAR(a, c.angleSum, 0.01f);

    PlayerController* pc = Hand(c.hand);
    pc->wrapPoints = {{-5, 0}, before, w};
    pc->normals = {{0, 0}, {0, 1}, {0, 1}};
    pc->arrPoly = {nullptr, nullptr};
    pc->currentWrapPoint = w;
    pc->centerOfObs = centre;
    pc->RemovePointArm();
    EXPECT_EQ(pc->wrapPoints.size(), c.stays ? 3u : 2u);
    EXPECT_EQ(pc->normals.size(), pc->wrapPoints.size());
    EXPECT_EQ(pc->arrPoly.size(), pc->wrapPoints.size() - 1);
    EXPECT_EQ(pc->currentWrapPoint, pc->wrapPoints.back());
}

INSTANTIATE_TEST_SUITE_P(WorkedExample, LastBendRelease,
                         ::testing::Values(LastBendCase{{2, -0.5f}, 194.04f, true},
                                           LastBendCase{{2, 0.5f}, 165.96f, false},
                                           LastBendCase{{2, 0.05f}, 178.57f, false},
                                           LastBendCase{{2, 0}, 180.0f, false}));

// A box from (0, 0) to (2, 1), as a polygon outline or as a box collider
// (on an object at the origin, the box offset to its place); the arm's rest
// position below it at (1, -2). Both bend the arm alike.
class BoxWrap : public ArmWorld, public ::testing::WithParamInterface<bool> {
  protected:
    platform::GameObject* box = nullptr;
    platform::Collider2D* obstacle = nullptr;
    PlayerController* pc = nullptr;
    const vec2 rest{1, -2};

    void SetUp() override {
        if (GetParam()) {
            box = scene().CreateObject("Shelf");
            box->layer = armtest::Obstacle();
            auto* collider = box->AddComponent<platform::BoxCollider2D>();
            collider->SetSize({2, 1});
            collider->SetOffset({1, 0.5f});
            obstacle = collider;
        } else {
            box = Box(0, 0, 2, 1);
            obstacle = box->GetComponent<platform::PolygonCollider2D>();
        }
        pc = Hand({3, -1});
        StartPath(pc, rest);
    }
    // Sweeps the hand along x = 3 from y = -1 up to `top`, a physics step every 0.1 units.
    void SweepUpTheRightSide(float top) {
        for (float y = -1.0f; y <= top + 1e-4f; y += 0.1f) {
            PutHand(pc, {3, y});
            pc->FindDrawPoint();
        }
    }
};

TEST_P(BoxWrap, FreeSpaceAddsNoBend) {
    for (float y = -1.0f; y <= 1.5f; y += 0.1f) {
        PutHand(pc, {3, y});
        pc->FindDrawPoint();
    }
    ExpectPath(pc->wrapPoints, {rest});
}

TEST_P(BoxWrap, PassingACornerAddsExactlyThatCorner) {
    SweepUpTheRightSide(3.0f);
    ExpectPath(pc->wrapPoints, {rest, {2, 0}});
    EXPECT_EQ(pc->arrPoly.size(), 1u);
    EXPECT_EQ(pc->arrPoly[0].Get(), obstacle);
}

TEST_P(BoxWrap, FastSweepAddsTheAdjacentCornerInTheSameStep) {
    SweepUpTheRightSide(2.5f);
    ASSERT_EQ(pc->wrapPoints.size(), 2u);
    log.Clear();
    PutHand(pc, {1, 2.5f});  // one step over the top: the free segment enters the box from W's corner
    pc->FindDrawPoint();
    ExpectPath(pc->wrapPoints, {rest, {2, 0}, {2, 1}});
    EXPECT_TRUE(log.Contains("Miss Point!!"));
    EXPECT_TRUE(log.Contains("Return Left !!!"));
    EXPECT_EQ(pc->normals.size(), 3u);
}

TEST_P(BoxWrap, SwingingBackReleasesOneBendPerStep) {
    SweepUpTheRightSide(2.5f);
    PutHand(pc, {1, 2.5f});
    pc->FindDrawPoint();
    ASSERT_EQ(pc->wrapPoints.size(), 3u);
    PutHand(pc, {3, -1});
    pc->FindDrawPoint();
    ExpectPath(pc->wrapPoints, {rest, {2, 0}});
    pc->FindDrawPoint();
    ExpectPath(pc->wrapPoints, {rest});
    EXPECT_TRUE(pc->arrPoly.empty());
}

TEST_P(BoxWrap, InnerBendWhoseObstacleMovedIsErased) {
    SweepUpTheRightSide(2.5f);
    PutHand(pc, {1, 2.5f});
    pc->FindDrawPoint();
    ASSERT_EQ(pc->wrapPoints.size(), 3u);
    log.Clear();
    box->transform.SetPosition({4, 0, 0});  // its centre is now right of the line through (2, 0) and (2, 1)
    pc->EraseStickyPoint();
    ExpectPath(pc->wrapPoints, {rest, {2, 1}});
    EXPECT_EQ(pc->normals.size(), 2u);
    EXPECT_EQ(pc->arrPoly.size(), 1u);
    EXPECT_TRUE(log.Contains("Remove Wrap Point!!"));
    EXPECT_EQ(pc->currentWrapPoint, vec2(2, 1));
}

TEST_P(BoxWrap, CollisionRayOntoWsOwnObstacleOnlyMovesTheCentre) {
    SweepUpTheRightSide(2.5f);
    ASSERT_EQ(pc->wrapPoints.size(), 2u);
    pc->centerOfObs = {99, 99};
    PutHand(pc, {1, 2.5f});  // the ray from just off (2, 0) enters the box next to (2, 0) itself
    pc->FindCollisionPoint();
    ExpectPath(pc->wrapPoints, {rest, {2, 0}});
    EXPECT_NEAR(pc->centerOfObs.x, 1.0f, 1e-4f);
    EXPECT_NEAR(pc->centerOfObs.y, 0.5f, 1e-4f);
}

TEST_P(BoxWrap, WindingIsBoundedAndTheHandLetsGoAtTheBound) {
    // Circling the box adds a bend per corner and lap; past the bound the hand
    // slips from the finger and draws back along the wound path.
    pc->isDraging = true;
    const vec2 centre{1, 0.5f};
    size_t most = 0;
    int step = 0;
    for (; step < 40 * 100 && pc->isDraging; ++step) {
        float a = -glm::half_pi<float>() + glm::two_pi<float>() * static_cast<float>(step) / 40.0f;
        PutHand(pc, centre + 2.5f * vec2(std::cos(a), std::sin(a)));
        pc->FindDrawPoint();
        most = std::max(most, pc->wrapPoints.size());
    }
    EXPECT_FALSE(pc->isDraging);
    EXPECT_GT(step, 40 * 30);  // dozens of laps first
    EXPECT_LE(most, PlayerController::kMaxBends + 2);
    EXPECT_TRUE(pc->wrapPoints.empty());
    EXPECT_GT(pc->lastWrapPoints.size(), PlayerController::kMaxBends);
    EXPECT_EQ(pc->index, static_cast<int>(pc->lastWrapPoints.size()) - 1);
    EXPECT_TRUE(log.Contains("The arm is wound too far; the hand lets go"));
}

TEST_P(BoxWrap, NearestVertexTieTakesTheFirstInOutlineOrder) {
    arm::RayHit hit;
    hit.hit = true;
    hit.point = {1, 1};  // the middle of the top edge: (0, 1) and (2, 1) are equally near
    vec2 v = pc->GetClosestColliderPointFromRaycastHit(hit, obstacle);
    EXPECT_EQ(v, vec2(0, 1));
    EXPECT_EQ(pc->GetClosestColliderPointFromRaycastHit(hit, nullptr), vec2(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Shapes, BoxWrap, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "boxCollider" : "polygon"; });

// A circle obstacle bends the arm at the corners of a fixed polygon around
// it: a hand swept past it leaves the arm clear of the circle.
TEST_F(ArmWorld, CircleObstacleBendsTheArmOutsideTheCircle) {
    platform::GameObject* ball = Circle({0, 0}, 1.0f, armtest::Obstacle(), "Untagged", false);
    const vec2 rest{0, -3};
    PlayerController* pc = Hand({2, -3});
    StartPath(pc, rest);
    for (float y = -3.0f; y <= 3.0f + 1e-4f; y += 0.1f) {
        PutHand(pc, {2, y});
        pc->FindDrawPoint();
    }
    ASSERT_GE(pc->wrapPoints.size(), 2u);
    const std::vector<vec2> outline = arm::ObstacleOutline(*ball->GetComponent<platform::CircleCollider2D>());
    ASSERT_EQ(outline.size(), static_cast<size_t>(arm::kCircleOutlineCorners));
    for (size_t i = 1; i < pc->wrapPoints.size(); ++i)
        EXPECT_TRUE(std::any_of(outline.begin(), outline.end(),
                                [&](vec2 v) { return arm::PointsEqual(v, pc->wrapPoints[i]); }))
            << "bend " << i << " is no corner of the outline";
    std::vector<vec2> arm = pc->wrapPoints;
    arm.push_back(pc->HandPosition());
    for (size_t i = 0; i + 1 < arm.size(); ++i) {
        vec2 nearest = arm::ClosestOnSegment(arm[i], arm[i + 1], {0, 0});
        EXPECT_GE(glm::length(nearest), 1.0f - 1e-4f) << "segment " << i << " cuts the circle";
    }
}

// The same world box (0, 0)-(2, 1) with its clockwise local outline placed
// by transforms that do or do not mirror it: the bend walks round the box
// the same way in the world.
struct PlacedBox {
    const char* name;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
    bool boxCollider = false;  // a box collider at local (0, 0)-(2, 1) instead of the outline
};
// Parameterised cases print as their names, not as byte dumps.
void PrintTo(const PlacedBox& c, std::ostream* os) {
    *os << c.name;
}

class PlacedBoxWrap : public ArmWorld, public ::testing::WithParamInterface<PlacedBox> {};

TEST_P(PlacedBoxWrap, FastSweepWalksToTheWorldNeighbourOfTheCorner) {
    const PlacedBox& c = GetParam();
    auto* o = scene().CreateObject("Placed");
    o->layer = armtest::Obstacle();
    o->transform.SetPosition(c.position);
    o->transform.SetRotation(c.rotation);
    o->transform.SetLocalScale(c.scale);
    if (c.boxCollider) {
        auto* box = o->AddComponent<platform::BoxCollider2D>();
        box->SetSize({2, 1});
        box->SetOffset({1, 0.5f});
    } else {
        // Local outline: the inverse placement of the world box, clockwise in local space.
        std::vector<vec2> world{{0, 1}, {2, 1}, {2, 0}, {0, 0}};
        std::vector<vec2> local;
        glm::mat4 toLocal = glm::inverse(o->transform.LocalToWorld());
        for (vec2 p : world) local.push_back(vec2(toLocal * glm::vec4(p, 0, 1)));
        if (platform::PolygonCollider2D::SignedArea2(local) > 0) std::reverse(local.begin(), local.end());
        o->AddComponent<platform::PolygonCollider2D>()->SetPoints(local);
    }

    const vec2 rest{1, -2};
    PlayerController* pc = Hand({3, -1});
    StartPath(pc, rest);
    for (float y = -1.0f; y <= 2.5f + 1e-4f; y += 0.1f) {
        PutHand(pc, {3, y});
        pc->FindDrawPoint();
    }
    ASSERT_EQ(pc->wrapPoints.size(), 2u) << c.name;
    PutHand(pc, {1, 2.5f});
    pc->FindDrawPoint();
    ExpectPath(pc->wrapPoints, {rest, {2, 0}, {2, 1}});
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, PlacedBoxWrap,
    ::testing::Values(PlacedBox{"plain", {0, 0, 0}, glm::quat(1, 0, 0, 0), {1, 1, 1}},
                      PlacedBox{"mirroredX", {2, 0, 0}, glm::quat(1, 0, 0, 0), {-1, 1, 1}},
                      PlacedBox{"mirroredY", {0, 1, 0}, glm::quat(1, 0, 0, 0), {1, -1, 1}},
                      PlacedBox{"halfTurnAboutVertical",
                                {2, 0, 0},
                                glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)),
                                {1, 1, 1}},
                      PlacedBox{"halfTurnInPlane",
                                {2, 1, 0},
                                glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1)),
                                {1, 1, 1}},
                      PlacedBox{"boxColliderMirroredX", {2, 0, 0}, glm::quat(1, 0, 0, 0), {-1, 1, 1}, true},
                      PlacedBox{"boxColliderHalfTurnAboutVertical",
                                {2, 0, 0},
                                glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)),
                                {1, 1, 1},
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArmMath, PointHelpers) {
    EXPECT_TRUE(arm::PointsEqual(vec2(0, 0), vec2(9e-6f, 0)));
    EXPECT_FALSE(arm::PointsEqual(vec2(0, 0), vec2(1.1e-5f, 0)));
    EXPECT_EQ(arm::Normalise(vec2(1e-5f, 0)), vec2(0, 0));
    EXPECT_FALSE(arm::IsOnTheLeft({0, 0}, {1, 0}, {2, 0}));
    EXPECT_EQ(arm::MoveTowards(vec2(0, 0), vec2(0.5f, 0), 1.0f), vec2(0.5f, 0));
}

}  // namespace
