// The hand's drag, hazard tests along the arm, contacts and release.
#include "ArmFixture.h"
#include "arm/ArmMath.h"
#include "characters/PlayerAnim.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/templates/Template.h"
#include "ui/SFXManager.h"

using armtest::ArmWorld;
using glm::vec2;

namespace {

size_t Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<size_t>(std::count(v.begin(), v.end(), s));
}

// ---- drag ----

struct TickCase {
    float handY;  // the rest position is (0, 0); the reference length is 1
    // Empty when neither sound may play.
    const char* sound;
    // Stays at the reference length of 1 while silent, and becomes the new length once a sound has
    // played.
    float lastDistanceAfter;
};
// Parameterised cases print as their names, not as byte dumps.
void PrintTo(const TickCase& c, std::ostream* os) {
    *os << "hand at y " << c.handY
        << (*c.sound ? std::string(", plays ") + c.sound : std::string(", silent"));
}

// The arm is one straight segment from (0, 0) to (0, handY), so its length is simply handY.
class DragSound : public ArmWorld, public ::testing::WithParamInterface<TickCase> {};

TEST_P(DragSound, PlaysOncePerHalfUnitOfChange) {
    const TickCase& c = GetParam();
    PlayerController* pc = Hand({0, 1});
    StartPath(pc, {0, 0});
    pc->lastDistance = 1.0f;
    PutHand(pc, {0, c.handY});
    auto& played = SFXManager::Instance()->playedLog;
    // The log belongs to the shared sound manager; clearing it here leaves only what OnDrag plays
    // to be counted.
    played.clear();
    pc->OnDrag();
    EXPECT_EQ(Count(played, "tick"), std::string(c.sound) == "tick" ? 1u : 0u);
    EXPECT_EQ(Count(played, "tack"), std::string(c.sound) == "tack" ? 1u : 0u);
    EXPECT_FLOAT_EQ(pc->lastDistance, c.lastDistanceAfter);
    EXPECT_FALSE(pc->isOriginPos);
}

// A change of exactly 0.5 is silent both ways: 1.5 and 0.5 against 1. At 1.625 the arm has grown
// by 0.625 and ticks, at 0.375 it has shrunk by as much and tacks. These values are exact in
// binary floating point, so rounding cannot tip a case over the threshold.
INSTANTIATE_TEST_SUITE_P(Thresholds, DragSound,
                         ::testing::Values(TickCase{1.5f, "", 1.0f}, TickCase{0.5f, "", 1.0f},
                                           TickCase{1.625f, "tick", 1.625f},
                                           TickCase{0.375f, "tack", 0.375f}));

TEST_F(ArmWorld, DraggedHandMovesAtMostDrawSpeedTimesTheStep) {
    PlayerController* pc = Hand({0, 0});
    engine->Frame(0.02f);  // the component starts
    pc->OnPress();
    ASSERT_TRUE(pc->isDraging);
    // The finger jumps 5 units away, further than the hand may go in one step. The expected 1 unit
    // per 0.02 s means a default drawSpeed of 50. The second frame gets no new event, yet the hand
    // goes on towards the same point.
    platform::Input::Feed(platform::PointerEvent{platform::PointerType::Move, {5, 0}, true});
    engine->Frame(0.02f);
    EXPECT_NEAR(pc->HandPosition().x, 1.0f, 1e-3f);
    engine->Frame(0.02f);
    EXPECT_NEAR(pc->HandPosition().x, 2.0f, 1e-3f);
}

// ---- hazard tests along the arm ----

size_t Sparks(platform::Scene& s) {
    return s.FindAll<platform::ParticleEffect>().size();
}

// The arm runs from rest at (0, -3) round a corner at (2, 0) to the hand at (4, 0). That makes one
// inner segment and one free segment, so a hazard can be placed on either. The tests call the
// checks directly, without a drag.
class ArmHazards : public ArmWorld {
  protected:
    PlayerController* pc = nullptr;
    platform::GameObject* other = nullptr;
    void SetUp() override {
        pc = Hand({4, 0});
        pc->spark = platform::Template::Load("templates/spark");
        other = scene().CreateObject("OtherHand");
        // Losing one hand must switch off the other as well, so there has to be one to look at.
        pc->otherHand = other;
        // The three lists must keep matching sizes: a normal for each point, and one arrPoly entry
        // for each point after the rest position. currentWrapPoint repeats the last point, where
        // the free segment starts.
        pc->wrapPoints = {{0, -3}, {2, 0}};
        pc->normals = {{0, 0}, {1, 0}};
        pc->arrPoly = {nullptr};
        pc->currentWrapPoint = {2, 0};
    }
};

TEST_F(ArmHazards, SawOnAnInnerSegmentFailsWithoutSpark) {
    // (1, -1.5) is the midpoint of the inner segment, and about 1.8 units from the free one, so
    // only the inner segment can be hit.
    Circle({1, -1.5f}, 0.3f, armtest::Saw());
    pc->CheckLevelFalse(pc->wrapPoints);
    EXPECT_TRUE(gc().isLevelFalse);
    EXPECT_TRUE(gc().triggerWithSaw);
    EXPECT_EQ(Sparks(scene()), 0u);
    EXPECT_FALSE(pc->gameObject->ActiveSelf());
    EXPECT_FALSE(other->ActiveSelf());
}

TEST_F(ArmHazards, SawOnTheFreeSegmentFailsWithSparkAtTheCrossing) {
    Circle({3, 0}, 0.3f, armtest::Saw());
    pc->CheckLevelFalse(pc->wrapPoints);
    EXPECT_TRUE(gc().isLevelFalse);
    auto sparks = scene().FindAll<platform::ParticleEffect>();
    ASSERT_EQ(sparks.size(), 1u);
    // The saw's circle meets the free segment at x 2.7 and x 3.3. The spark belongs at 3.3, the
    // crossing nearer the hand.
    EXPECT_NEAR(sparks[0]->transform().Position().x, 3.3f, 1e-3f);
    EXPECT_NEAR(sparks[0]->transform().Position().y, 0.0f, 1e-3f);
}

// A thin saw (radius 0.2) at (3.5, 0.5) beside an arm from (0, 0): a sweep of
// the hand from (4, 0) to (4, 1) in one step passes the free segment over it,
// though neither segment touches it; the same sweep in small steps touches it.
class ThinSawSweep : public ArmWorld, public ::testing::WithParamInterface<int> {};

TEST_P(ThinSawSweep, CutsTheArmWhateverTheStepSize) {
    // The saw's centre is 0.5 from the old segment and 1.5 / sqrt(17), about 0.36, from the new
    // one, both beyond its radius of 0.2. With 20 steps the segment first touches it at step 7:
    // with the hand at y 0.35 the distance is about 0.19.
    const int steps = GetParam();
    Circle({3.5f, 0.5f}, 0.2f, armtest::Saw());
    PlayerController* pc = Hand({4, 0});
    pc->spark = platform::Template::Load("templates/spark");
    StartPath(pc, {0, 0});
    pc->isDraging = true;
    // A first check with the hand at (4, 0) must find nothing, so that a later failure can only
    // come from the sweep.
    pc->FindDrawPoint();
    ASSERT_FALSE(gc().isLevelFalse);
    // The loop ends at the first failure, because the hand is switched off by then. Casting i
    // before the division keeps the fraction; integer division would give 0 until the last step.
    for (int i = 1; i <= steps && !gc().isLevelFalse; ++i) {
        PutHand(pc, {4, static_cast<float>(i) / steps});
        pc->FindDrawPoint();
    }
    EXPECT_TRUE(gc().isLevelFalse);
    EXPECT_TRUE(gc().triggerWithSaw);
    EXPECT_FALSE(pc->gameObject->ActiveSelf());
}

// One step tests the area swept between two positions; 20 steps let the segment itself touch the
// saw.
INSTANTIATE_TEST_SUITE_P(Steps, ThinSawSweep, ::testing::Values(1, 20));

// A thin monster (a sliver 0.1 high across x 3.5..4.5 at y 0.5) beside an arm
// from (0, 0): the hand, dragged through real frames from (4, 0) to (4, 1),
// crosses it, though in one step neither the old nor the new free segment
// touches it.
struct MonsterSweepCase {
    int steps;
    bool monsterDead;
    // False for the dead monster, which must let the arm through and leave the hand at the end of
    // its sweep.
    bool catches;
};
void PrintTo(const MonsterSweepCase& c, std::ostream* os) {
    *os << c.steps << (c.steps == 1 ? " step" : " steps") << (c.monsterDead ? ", dead monster" : "")
        << (c.catches ? ", catches" : ", harmless");
}

class ThinMonsterSweep : public ArmWorld, public ::testing::WithParamInterface<MonsterSweepCase> {
  protected:
    static void PointerTo(vec2 world) {
        platform::Input::Feed(platform::PointerEvent{platform::PointerType::Move, world, true});
    }
};

TEST_P(ThinMonsterSweep, CatchesTheArmWhateverTheStepSize) {
    const MonsterSweepCase& c = GetParam();
    // At x 3.5 the arm to (4, 1) is already at y 0.875, above the sliver's top at 0.55, and the
    // arm to (4, 0) runs below its bottom at 0.45. Hand() adds no collider, so the catch must come
    // from the arm's own test and not from the hand touching the monster.
    platform::GameObject* moggo = Box(3.5f, 0.45f, 4.5f, 0.55f, armtest::Moggo(), "Moggo");
    moggo->GetComponent<platform::PolygonCollider2D>()->SetIsTrigger(true);
    PlayerController* pc = Hand({0, 0});
    pc->spark = platform::Template::Load("templates/spark");
    pc->drawSpeed = 1000.0f;  // the hand keeps up with the finger
    gc().isMoggoDead = c.monsterDead;
    engine->Frame(0.02f);  // the component starts
    pc->OnPress();
    PointerTo({4, 0});
    // Two steps cover the 4 units; the third starts with the hand already at (4, 0), so the arm
    // has been tested there before the sweep begins.
    for (int i = 0; i < 3; ++i) engine->Frame(0.02f);  // the physics moves a body at most 2 units a step
    ASSERT_NEAR(pc->HandPosition().x, 4.0f, 1e-3f);
    ASSERT_FALSE(gc().triggerWithMonster);
    // The arm is tested from where the hand stood at the start of each step:
    // one more step sees the last move.
    for (int i = 1; i <= c.steps + 1 && pc->gameObject->ActiveSelf(); ++i) {
        // std::min holds the finger at y 1 for the extra step. With 20 steps the finger rises 0.05
        // at a time and step 21 repeats the last position.
        PointerTo({4, static_cast<float>(std::min(i, c.steps)) / c.steps});
        engine->Frame(0.02f);
    }
    EXPECT_EQ(gc().triggerWithMonster, c.catches);
    EXPECT_EQ(pc->gameObject->ActiveSelf(), !c.catches);
    EXPECT_FALSE(gc().isLevelFalse);  // the monster's own component turns the catch into the failure
    EXPECT_FALSE(gc().triggerWithSaw);
    if (c.catches) {
        // Exactly one spark, even though the loop could have run on: the lost hand ends it.
        EXPECT_EQ(Sparks(scene()), 1u);
    } else {
        // Reaching y 1 shows that the harmless case really made the whole sweep and did not pass
        // by stopping early.
        EXPECT_NEAR(pc->HandPosition().y, 1.0f, 1e-3f);
    }
}

// The dead monster takes the single large step, the case that depends on the sweep test.
INSTANTIATE_TEST_SUITE_P(Sweeps, ThinMonsterSweep,
                         ::testing::Values(MonsterSweepCase{1, false, true},
                                           MonsterSweepCase{20, false, true},
                                           MonsterSweepCase{1, true, false}));

// The arm sweeps the triangle (0, 0), (4, 0), (4, 1). The saw starts at x 4.3, so a sweep test
// that reached beyond the hand's end of the arm would fail here.
TEST_F(ArmWorld, SweepPastASawWithoutCrossingItLeavesTheArm) {
    Circle({4.5f, 0.5f}, 0.2f, armtest::Saw());  // beyond the hand: never under the arm
    PlayerController* pc = Hand({4, 0});
    StartPath(pc, {0, 0});
    pc->isDraging = true;
    pc->FindDrawPoint();
    PutHand(pc, {4, 1});
    pc->FindDrawPoint();
    EXPECT_FALSE(gc().isLevelFalse);
}

TEST_F(ArmHazards, ArmIsSafeDuringAPullAndAfterTheWin) {
    // Both hazards lie on the arm, the saw on the free segment and the monster on the inner one,
    // and either would end the level if the checks were not held off.
    Circle({3, 0}, 0.3f, armtest::Saw());
    Circle({1, -1.5f}, 0.3f, armtest::Moggo());
    auto both = [&] {
        pc->CheckLevelFalse(pc->wrapPoints);
        pc->CheckLevelFailByMoggo(pc->wrapPoints);
    };
    // The two flags are raised one at a time, so each must protect the arm alone. Nothing is reset
    // in between, so a hit in the first round would still show in the expectations at the end.
    gc().isPlayerMoving = true;
    both();
    gc().isPlayerMoving = false;
    gc().isLevelComplete = true;
    both();
    EXPECT_FALSE(gc().isLevelFalse);
    EXPECT_FALSE(gc().triggerWithMonster);
    EXPECT_TRUE(pc->gameObject->ActiveSelf());
}

TEST_F(ArmHazards, MonsterCatchesTheArmOfAHandDrawnBackAfterRelease) {
    pc->isOriginPos = false;
    pc->isDraging = true;
    pc->OnRelease();
    ASSERT_EQ(pc->lastWrapPoints.size(), 2u);
    engine->Frame(1.0f / 60.0f);
    EXPECT_FALSE(gc().triggerWithMonster);
    Circle({1, -1.5f}, 0.3f, armtest::Moggo());  // crosses the frozen path
    engine->Frame(1.0f / 60.0f);
    EXPECT_TRUE(gc().triggerWithMonster);
    EXPECT_FALSE(gc().isLevelFalse);  // the monster's own component turns it into the failure
    EXPECT_FALSE(pc->gameObject->ActiveSelf());
}

TEST_F(ArmHazards, KilledMonsterAndSecondContactAreHarmless) {
    Circle({1, -1.5f}, 0.3f, armtest::Moggo());
    gc().isMoggoDead = true;
    pc->CheckLevelFailByMoggo(pc->wrapPoints);
    EXPECT_FALSE(gc().triggerWithMonster);
    // Now the monster is alive but has already made its catch. The hand staying active shows that
    // the check did nothing a second time.
    gc().isMoggoDead = false;
    gc().triggerWithMonster = true;
    pc->CheckLevelFailByMoggo(pc->wrapPoints);
    EXPECT_TRUE(pc->gameObject->ActiveSelf());
}

// ---- release onto a move target ----

struct PullCase {
    float distance;
    bool pulls;
};
// Parameterised cases print as their names, not as byte dumps.
void PrintTo(const PullCase& c, std::ostream* os) {
    *os << "released " << c.distance << " from the target" << (c.pulls ? ", pulls" : ", stays");
}

class ReleaseNearMoveTarget : public ArmWorld, public ::testing::WithParamInterface<PullCase> {};

TEST_P(ReleaseNearMoveTarget, StartsAPullWithinOneAndAHalfUnits) {
    PlayerController* red = Hand({0, 5}, true);
    StartPath(red, {0, 0});
    // The target lies straight below the hand. Its radius of 0.02 is so small that the distance to
    // its centre and to its edge fall on the same side of 1.5: 1.4 and 1.38, or 1.6 and 1.58.
    auto* target = Circle({0, 5 - GetParam().distance}, 0.02f, armtest::MoveTarget(), "Move Target");
    red->OnRelease();
    EXPECT_EQ(red->isPlayerMove, GetParam().pulls);
    EXPECT_EQ(gc().isPlayerMoving, GetParam().pulls);
    if (GetParam().pulls) {
        EXPECT_EQ(red->moveTarget, arm::XY(target->transform.Position()));
        // The target becomes the last point of the kept path.
        EXPECT_EQ(red->lastWrapPoints.back(), red->moveTarget);
    }
    // Pull or no pull, a release empties the live path and raises isMouseUp.
    EXPECT_TRUE(red->wrapPoints.empty());
    EXPECT_TRUE(gc().isMouseUp);
}

INSTANTIATE_TEST_SUITE_P(Distances, ReleaseNearMoveTarget,
                         ::testing::Values(PullCase{1.4f, true}, PullCase{1.6f, false}));

TEST_F(ArmWorld, PullCarriesTheBodyToTheTargetAndReanchorsBothHands) {
    auto* body = scene().CreateObject("Body");
    body->transform.SetPosition({0, -0.5f, 0});
    PlayerController* red = Hand({-0.5f, 0}, true, "Red");
    PlayerController* blue = Hand({0.5f, 0}, false, "Blue");
    for (PlayerController* h : {red, blue}) {
        h->player = body;
        // The offset is the hand's rest position as seen from the body: (-0.5, 0.5) for red and
        // (0.5, 0.5) for blue. The rest positions after the pull are worked out from it.
        h->offset = h->originalPoint - vec2(0, -0.5f);
    }
    red->otherHand = blue->gameObject;
    Circle({-0.5f, 3}, 0.2f, armtest::MoveTarget(), "Move Target");
    auto* multi = Circle({-0.5f, 3}, 0.5f, 16, "Multi Target");
    red->OnPress();
    PutHand(red, {-0.5f, 3});
    // Handed over directly, since the hand has no collider that could produce the contact.
    red->OnTriggerBegin(*multi->GetComponent<platform::Collider2D>());
    red->OnRelease();
    ASSERT_TRUE(red->isPlayerMove);
    engine->RunFor(1.0f);
    EXPECT_FALSE(red->isPlayerMove);
    EXPECT_FALSE(gc().isPlayerMoving);
    EXPECT_TRUE(gc().isLevelComplete);
    // The body stops 0.75 below the target at y 3, so at 2.25. Adding the offset of 0.5 puts both
    // rest positions at 2.75, including that of the blue hand, which did not pull.
    EXPECT_NEAR(body->transform.Position().y, 3 - 0.75f, 1e-4f);
    EXPECT_NEAR(red->originalPoint.y, 3 - 0.75f + 0.5f, 1e-4f);
    EXPECT_NEAR(blue->originalPoint.y, 3 - 0.75f + 0.5f, 1e-4f);
    EXPECT_TRUE(blue->isOriginPos);

    // Released again on the target it was pulled to: no new pull.
    gc().isLevelComplete = false;
    // isLevelComplete is cleared first, so that it cannot be what prevents the pull. The hand
    // stands right on the target, so distance cannot be the reason either.
    red->OnPress();
    PutHand(red, {-0.5f, 3});
    red->OnRelease();
    EXPECT_FALSE(red->isPlayerMove);
}

// ---- contacts ----

TEST_F(ArmWorld, GoalAlignedWithTheHandIsPushedDownOnce) {
    PlayerController* blue = Hand({1, 1});
    auto* anim = scene().CreateObject("Body")->AddComponent<PlayerAnim>();
    blue->playerAnim = anim;
    auto* goal = Circle({1, 1}, 0.5f, armtest::Goal(), "Goal");
    auto& collider = *goal->GetComponent<platform::Collider2D>();
    blue->OnTriggerStay(collider);
    // The goal drops one unit, from y 1 to 0. If the second contact pushed it again it would end
    // at -1.
    blue->OnTriggerStay(collider);
    EXPECT_NEAR(goal->transform.Position().y, 0.0f, 1e-5f);
    EXPECT_EQ(anim->currentAnim, "holding-item");
    EXPECT_TRUE(gc().isCollidingLevelTarget);
    EXPECT_FALSE(gc().isLevelComplete);
    blue->OnTriggerEnd(collider);
    EXPECT_FALSE(gc().isCollidingLevelTarget);
}

TEST_F(ArmWorld, MonsterIgnoresAHandAtRestButCatchesADraggedOne) {
    PlayerController* blue = Hand({0, 0});
    auto* moggo = Circle({0, 0}, 0.5f, armtest::Moggo(), "Moggo");
    auto& collider = *moggo->GetComponent<platform::Collider2D>();
    blue->OnTriggerBegin(collider);
    EXPECT_FALSE(gc().triggerWithMonster);
    blue->OnPress();
    blue->OnDrag();
    blue->OnTriggerBegin(collider);
    EXPECT_TRUE(gc().triggerWithMonster);
    EXPECT_FALSE(blue->gameObject->ActiveSelf());
}

// A monster that lands on a hand (a solid contact) reaches the player as one
// touching the arm does: at once on a held hand; on a hand never dragged, as
// soon as the hand is dragged with the monster still on it.
TEST_F(ArmWorld, MonsterLandingOnAHandCatchesThePlayerOnceTheHandIsHeld) {
    for (bool heldFirst : {true, false}) {
        SCOPED_TRACE(heldFirst ? "lands on a held hand"
                               : "lands on a resting hand, then the hand is dragged");
        gc().ResetDataLevel();
        PlayerController* blue = Hand({0, 0});
        auto* moggo = Box(-0.5f, 0.3f, 0.5f, 1.3f, armtest::Moggo(), "Moggo");
        platform::Contact2D contact;
        contact.collider = moggo->GetComponent<platform::Collider2D>();
        if (heldFirst) {
            blue->OnPress();
            blue->OnDrag();
        }
        blue->OnContactBegin(contact);
        EXPECT_EQ(gc().triggerWithMonster, heldFirst);
        if (!heldFirst) {
            EXPECT_TRUE(blue->gameObject->ActiveSelf());
            blue->OnPress();
            blue->OnDrag();
            blue->PhysicsStep();
            EXPECT_TRUE(gc().triggerWithMonster);
        }
        EXPECT_EQ(blue->State(), PlayerController::HandState::Hidden);
        scene().Destroy(moggo);
        scene().Destroy(blue->gameObject);
        Frames(1);
    }
}

TEST_F(ArmWorld, OnlyTheBlueHandTakesTheGoal) {
    auto* goal = Circle({1, 1}, 0.5f, armtest::Goal(), "Goal");
    auto& collider = *goal->GetComponent<platform::Collider2D>();
    PlayerController* red = Hand({1.2f, 1}, true, "Red");
    red->OnTriggerStay(collider);
    EXPECT_FALSE(gc().isCollidingLevelTarget);
    PlayerController* blue = Hand({1.2f, 1}, false, "Blue");
    blue->OnTriggerStay(collider);
    EXPECT_TRUE(gc().isCollidingLevelTarget);
}

TEST_F(ArmWorld, ThornsAndLiveWiresSpareTheHandWhileTheBodyIsPulled) {
    for (const char* tag : {"Thorn", "Bad Item"}) {
        SCOPED_TRACE(tag);
        gc().ResetDataLevel();
        PlayerController* hand = Hand({0, 0}, true);
        auto* hazard = Circle({0, 0}, 0.3f, 0, tag);
        auto& collider = *hazard->GetComponent<platform::Collider2D>();
        gc().isPlayerMoving = true;
        hand->OnTriggerBegin(collider);
        EXPECT_FALSE(gc().isLevelFalse);
        EXPECT_TRUE(hand->gameObject->ActiveSelf());
        gc().isPlayerMoving = false;
        hand->OnTriggerBegin(collider);
        EXPECT_TRUE(gc().isLevelFalse && gc().triggerWithSaw);
        EXPECT_FALSE(hand->gameObject->ActiveSelf());
        scene().Destroy(hazard);
        scene().Destroy(hand->gameObject);
        Frames(1);
    }
}

// Released with two bends, the hand goes back through them last first: to
// the second bend, then the first, then home, in straight lines.
TEST_F(ArmWorld, ReleasedHandRetracesItsBendsInReverse) {
    const vec2 rest{0, -3}, b1{2, 0}, b2{-1, 2}, h{3, 3};
    PlayerController* pc = Hand(h);
    pc->wrapPoints = {rest, b1, b2};
    pc->normals = {{0, 0}, {1, 0}, {0, 1}};
    pc->arrPoly = {nullptr, nullptr};
    pc->currentWrapPoint = b2;
    pc->originalPoint = rest;
    pc->isDraging = true;
    pc->isOriginPos = false;
    pc->OnRelease();
    ASSERT_EQ(pc->State(), PlayerController::HandState::DrawingBack);
    const std::vector<vec2> legs{h, b2, b1, rest};
    size_t leg = 0;  // the hand is on the segment legs[leg] -> legs[leg + 1]
    for (int frame = 0; frame < 600 && pc->State() == PlayerController::HandState::DrawingBack; ++frame) {
        engine->Frame(1.0f / 60.0f);
        const vec2 p = pc->HandPosition();
        while (leg + 1 < legs.size() &&
               glm::length(arm::ClosestOnSegment(legs[leg], legs[leg + 1], p) - p) > 1e-3f)
            ++leg;
        ASSERT_LT(leg + 1, legs.size()) << "off the path at (" << p.x << ", " << p.y << ")";
    }
    EXPECT_EQ(pc->State(), PlayerController::HandState::Resting);
    EXPECT_LT(glm::length(pc->HandPosition() - rest), 1e-4f);
    EXPECT_EQ(leg, 2u);  // it went through both bends
}

TEST_F(ArmWorld, BombLosesTheHandWhateverTheLevelStateAndFreezesTheBomb) {
    // In play the bump loses the level; once the level is won it stays won,
    // and the hand is lost all the same.
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "won" : "in play");
        gc().ResetDataLevel();
        gc().triggerWithSaw = false;
        gc().isLevelComplete = won;
        PlayerController* blue = Hand({0, 0});
        auto* other = scene().CreateObject("Red");
        blue->otherHand = other;
        auto* bomb = Circle({0, 0.8f}, 0.3f, 0, "Bomb", false);
        auto* bombRb = bomb->AddComponent<platform::Rigidbody2D>();
        platform::Contact2D contact;
        contact.collider = bomb->GetComponent<platform::Collider2D>();
        contact.rigidbody = bombRb;
        blue->OnContactBegin(contact);
        EXPECT_EQ(gc().isLevelFalse, !won);
        EXPECT_EQ(gc().triggerWithSaw, !won);
        EXPECT_EQ(gc().isLevelComplete, won);
        EXPECT_FALSE(blue->gameObject->ActiveSelf());
        EXPECT_FALSE(other->ActiveSelf());
        EXPECT_EQ(bombRb->BodyType(), platform::RigidbodyType2D::Static);
        blue->OnContactEnd(contact);
        EXPECT_EQ(bombRb->BodyType(), platform::RigidbodyType2D::Dynamic);
        scene().Destroy(bomb);
        scene().Destroy(blue->gameObject);
        scene().Destroy(other);
        Frames(1);
    }
}

TEST_F(ArmWorld, HandsMeetingLetTheDraggedOnePassAndKeepItSolid) {
    PlayerController* red = Hand({0, 0}, true, "Red");
    PlayerController* blue = Hand({0.4f, 0}, false, "Blue");
    // Adds a square with sides of 0.5. The hands stand 0.4 apart, so the two squares overlap by
    // 0.1.
    auto octagon = [](PlayerController* h) {
        auto* poly = h->gameObject->AddComponent<platform::PolygonCollider2D>();
        poly->SetPoints({{-0.25f, 0.25f}, {0.25f, 0.25f}, {0.25f, -0.25f}, {-0.25f, -0.25f}});
        return poly;
    };
    auto* redPoly = octagon(red);
    auto* bluePoly = octagon(blue);
    red->otherHand = blue->gameObject;
    blue->otherHand = red->gameObject;
    red->OnPress();
    ASSERT_TRUE(red->isDraging);
    bluePoly->SetIsTrigger(false);  // as if the blue hand had been pressed last
    // Both sides of the solid contact between the dragged red hand and the blue one.
    platform::Contact2D toBlue, toRed;
    toBlue.collider = bluePoly;
    toRed.collider = redPoly;
    // Each hand gets its own side of the contact, as physics would report it. The dragged hand
    // must stay solid whichever side is handled, so the other one has to become the trigger.
    red->OnContactBegin(toBlue);
    blue->OnContactBegin(toRed);
    EXPECT_FALSE(redPoly->IsTrigger()) << "a dragged hand never passes through walls";
    EXPECT_TRUE(bluePoly->IsTrigger());
}

TEST_F(ArmWorld, BumpedBombStaysStaticAfterTheHandIsLost) {
    // Real contacts: the dragged (dynamic) hand runs into a dynamic bomb; the
    // hand is lost at once and hears nothing of the contact's end.
    platform::Physics2D::SetGravity({0, 0});
    PlayerController* blue = Hand({0, 0});
    // Unlike in the tests above, the contact has to come from the physics step, so the hand needs
    // a solid shape of its own.
    blue->gameObject->AddComponent<platform::PolygonCollider2D>()->SetPoints(
        {{-0.25f, 0.25f}, {0.25f, 0.25f}, {0.25f, -0.25f}, {-0.25f, -0.25f}});
    auto* other = scene().CreateObject("Red");
    blue->otherHand = other;
    auto* bomb = Circle({0, 1.5f}, 0.3f, 0, "Bomb", false);
    auto* bombRb = bomb->AddComponent<platform::Rigidbody2D>();
    bombRb->SetGravityScale(0.0f);
    engine->Frame(0.02f);
    blue->OnPress();
    platform::Input::Feed(platform::PointerEvent{platform::PointerType::Move, {0, 3}, true});
    // The hand's top edge starts at y 0.25 and the bomb's lower edge is at 1.2. At about one unit
    // a step the 0.95 between them is soon crossed; ten frames only bound the wait.
    for (int i = 0; i < 10 && blue->gameObject->ActiveSelf(); ++i) engine->Frame(0.02f);
    ASSERT_FALSE(blue->gameObject->ActiveSelf());
    EXPECT_TRUE(gc().isRestartLevel);  // the failure has started
    // These frames give the end of the contact time to arrive. The bomb must still be static after
    // them.
    engine->Frame(0.02f);
    engine->Frame(0.02f);
    EXPECT_EQ(bombRb->BodyType(), platform::RigidbodyType2D::Static);
}

// A hazard that takes both hands in the frame one is released (a beam or a
// saw crossing the released arm) leaves no release pulse behind it: the
// hidden hands run no end-of-frame step, and the raised flag would outlive
// the failure for the devices that react to a release.
TEST_F(ArmWorld, HandsLostInTheFrameOfAReleaseLeaveNoReleaseRaised) {
    for (const bool releasedIsRed : {false, true}) {
        SCOPED_TRACE(releasedIsRed ? "red released" : "blue released");
        PlayerController* red = Hand({-1, 0}, true, "Red");
        PlayerController* blue = Hand({1, 0}, false, "Blue");
        red->otherHand = blue->gameObject;
        blue->otherHand = red->gameObject;
        PlayerController* released = releasedIsRed ? red : blue;
        released->OnPress();
        PutHand(released, released->originalPoint + glm::vec2(0, 2));
        engine->Frame(0.02f);
        released->OnRelease();
        ASSERT_TRUE(gc().isMouseUp);
        ASSERT_TRUE(gc().Decide(GameController::Result::Failed));
        (releasedIsRed ? blue : red)->LoseHandTrigger();  // the other hand's loss hides both
        ASSERT_FALSE(released->gameObject->ActiveSelf());
        engine->Frame(0.02f);
        EXPECT_FALSE(gc().isMouseUp);
        scene().Destroy(red->gameObject);
        scene().Destroy(blue->gameObject);
        engine->Frame(0.02f);
        gc().ResetDataLevel();
    }
}

TEST_F(ArmWorld, ArmLineHasRoundCornersAndCapsWhileDraggingAndDrawingBack) {
    PlayerController* blue = Hand({0, 0});
    auto* lineObj = scene().CreateObject("Line");
    auto* line = lineObj->AddComponent<platform::LineRenderer>();
    blue->lineRenderer = line;
    blue->OnPress();
    blue->OnDrag();
    PutHand(blue, {0, 2});
    engine->Frame(1.0f / 60.0f);
    // With nothing to wrap round, the line has just the rest position and the hand.
    ASSERT_EQ(line->PositionCount(), 2);
    EXPECT_EQ(line->points[1], glm::vec3(0, 2, 0));
    EXPECT_EQ(line->numCornerVertices, 5);
    EXPECT_EQ(line->numCapVertices, 20);
    blue->OnRelease();
    // Half a second is enough to draw back the 2 units.
    engine->RunFor(0.5f);
    EXPECT_NEAR(blue->HandPosition().x, 0.0f, 1e-5f);  // back at rest
    EXPECT_NEAR(blue->HandPosition().y, 0.0f, 1e-5f);
    // Once the hand is back, index is -1 and the isMouseUp raised by the release is cleared again.
    EXPECT_EQ(blue->index, -1);
    EXPECT_EQ(line->numCapVertices, 20);
    EXPECT_FALSE(gc().isMouseUp);
}

// A hand hidden in the frame of its release (the body caught or shocked hides
// the hand holder) never runs its own end-of-frame step: the release must not
// outlive the frame, or the next touch of a button would count as a press.
TEST_F(ArmWorld, ReleaseOfAHandHiddenInItsFrameEndsWithTheFrame) {
    PlayerController* blue = Hand({0, 0});
    engine->Frame(1.0f / 60.0f);
    StartPath(blue, {0, 0});
    blue->OnRelease();
    ASSERT_TRUE(gc().isMouseUp);
    blue->gameObject->SetActive(false);
    engine->Frame(1.0f / 60.0f);
    EXPECT_FALSE(gc().isMouseUp);
}

}  // namespace

// The hand's transition table: every pair of states, each forbidden one
// refused without a change, each allowed one entered.
namespace {
using HS = PlayerController::HandState;
struct Transition {
    HS from, to;
};
void PrintTo(const Transition& t, std::ostream* os) {
    *os << PlayerController::HandStateName(t.from) << " -> " << PlayerController::HandStateName(t.to);
}
std::vector<Transition> AllTransitions() {
    std::vector<Transition> out;
    for (int a = 0; a < PlayerController::kHandStates; ++a)
        for (int b = 0; b < PlayerController::kHandStates; ++b) out.push_back({HS(a), HS(b)});
    return out;
}
std::string Slug(const Transition& t) {
    std::string s =
        std::string(PlayerController::HandStateName(t.from)) + "_to_" + PlayerController::HandStateName(t.to);
    for (char& c : s)
        if (c == ' ') c = '_';
    return s;
}
}  // namespace

class HandTransition : public ArmWorld, public ::testing::WithParamInterface<Transition> {
  protected:
    // A hand put into `state` through the fields the state is read from.
    PlayerController* HandIn(HS state) {
        PlayerController* pc = Hand({0, 0}, true);
        const vec2 rest{0, 0}, out{2, 1};
        switch (state) {
            case HS::Resting:
                break;
            case HS::Dragged:
                StartPath(pc, rest);
                PutHand(pc, out);
                pc->isDraging = true;
                pc->isOriginPos = false;
                break;
            case HS::DrawingBack:
                PutHand(pc, out);
                pc->isEndDrag = true;
                pc->isOriginPos = false;
                pc->lastWrapPoints = {rest};
                pc->index = 0;
                break;
            case HS::Pulling:
                PutHand(pc, out);
                pc->isEndDrag = true;
                pc->isOriginPos = false;
                pc->isPlayerMove = true;
                pc->lastWrapPoints = {rest, out};
                pc->index = 1;
                break;
            case HS::Hidden:
                pc->gameObject->SetActive(false);
                break;
        }
        return pc;
    }
};

TEST_P(HandTransition, ForbiddenOnesChangeNothingAllowedOnesAreEntered) {
    const Transition t = GetParam();
    PlayerController* pc = HandIn(t.from);
    ASSERT_EQ(pc->State(), t.from);
    const auto path = pc->wrapPoints, frozen = pc->lastWrapPoints;
    const vec2 at = pc->HandPosition();
    const bool entered = pc->EnterState(t.to, {3, 3});
    EXPECT_EQ(entered, PlayerController::CanEnter(t.from, t.to));
    if (!entered) {
        EXPECT_EQ(pc->State(), t.from);
        EXPECT_EQ(pc->wrapPoints, path);
        EXPECT_EQ(pc->lastWrapPoints, frozen);
        EXPECT_EQ(pc->HandPosition(), at);
        EXPECT_FALSE(gc().isPlayerMoving);
    } else if (t.from != HS::Hidden) {
        EXPECT_EQ(pc->State(), t.to);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPair, HandTransition, ::testing::ValuesIn(AllTransitions()),
                         [](const auto& info) { return Slug(info.param); });

// The table as the hand's rules have it: what each state may not become.
TEST(HandStates, TheForbiddenTransitions) {
    const Transition forbidden[] = {
        {HS::Resting, HS::DrawingBack}, {HS::Resting, HS::Pulling},         {HS::Dragged, HS::Resting},
        {HS::Dragged, HS::Dragged},     {HS::DrawingBack, HS::DrawingBack}, {HS::DrawingBack, HS::Pulling},
        {HS::Pulling, HS::Dragged},     {HS::Pulling, HS::DrawingBack},     {HS::Pulling, HS::Pulling},
        {HS::Hidden, HS::Dragged},      {HS::Hidden, HS::Pulling},
    };
    for (const Transition& t : AllTransitions()) {
        bool listed = false;
        for (const Transition& f : forbidden) listed |= f.from == t.from && f.to == t.to;
        EXPECT_EQ(PlayerController::CanEnter(t.from, t.to), !listed)
            << PlayerController::HandStateName(t.from) << " -> " << PlayerController::HandStateName(t.to);
    }
}
