#include "arm/PlayerController.h"

#include <algorithm>

#include "arm/ArmMath.h"
#include "characters/PlayerAnim.h"
#include "core/GameController.h"
#include "platform/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/templates/Template.h"
#include "ui/SFXManager.h"

using arm::Distance;
using arm::Normalise;
using arm::PointsEqual;
using arm::XY;
using platform::Collider2D;
using platform::GameObject;
using platform::PolygonCollider2D;

namespace {
GameController& GC() {
    return *GameController::Instance();
}
SFXManager& SFX() {
    return *SFXManager::Instance();
}
constexpr int kCornerVertices = 5;
constexpr int kCapVertices = 20;
}  // namespace

glm::vec2 PlayerController::HandPosition() const {
    return XY(transform().Position());
}

bool PlayerController::InputBlocked() const {
    // Once the attempt is won or lost no hand takes the finger (until the restart).
    return GC().IsDecided() || GC().isSettingOpen;
}

PlayerController* PlayerController::OtherController() const {
    GameObject* o = otherHand.Get();
    return o ? o->GetComponent<PlayerController>() : nullptr;
}

void PlayerController::SetOtherHandTrigger(bool isTrigger) {
    GameObject* o = otherHand.Get();
    if (!o) return;
    // A dragged hand stays solid: when the two hands meet while the other one
    // is dragged, this one lets it pass instead.
    PlayerController* other = o->GetComponent<PlayerController>();
    // Only switching on is redirected; with isTrigger false the change goes to the other hand,
    // whichever of the two is dragged.
    if (isTrigger && other && other->isDraging && !isDraging) o = gameObject;
    if (auto* poly = o->GetComponent<PolygonCollider2D>()) arm::SetTrigger(poly, isTrigger);
}

void PlayerController::SetHandSprite(const std::string& sprite) {
    if (auto* sr = gameObject->GetComponent<platform::SpriteRenderer>()) sr->sprite = sprite;
}

void PlayerController::SpawnSpark(glm::vec2 at) {
    if (!spark) return;
    GameObject* copy = platform::Instantiate(spark, glm::vec3(at, 0.0f), glm::quat(1, 0, 0, 0));
    if (copy) platform::Engine::Current().GetScene().Destroy(copy, 2.0f);
}

// ---- creation and input ----

void PlayerController::OnCreate() {
    isOriginPos = true;
    isPlayerMove = false;
    GC().isMouseUp = false;
    originalPoint = HandPosition();
    moveTarget = originalPoint;
    // The shoulder relative to the body, used by UpdateLocation to find the new rest position. A
    // body at (1, 2) and a hand at (1.5, 2.25) give (0.5, 0.25), so with the body moved to (4, 0)
    // the hand rests at (4.5, 0.25).
    if (GameObject* body = player.Get()) offset = originalPoint - XY(body->transform.Position());
    centerOfObs = {0.0f, 0.0f};
    handRb = gameObject->GetComponent<platform::Rigidbody2D>();
    arm::MakeKinematic(handRb.Get());
    GC().isLevelFalse = false;
    arm::SetMultiTouch(false);
}

void PlayerController::OnDisable() {
    if (IsDestroyRequested()) return;
    // A hand hidden while the finger holds it (a pose hid the hand holder, or
    // it was cut off) gets no release from the engine: it lets go here.
    if (!isDraging) return;
    const bool onHeldGoal = static_cast<bool>(heldGoal);
    LetGo();
    isTouchRefused = false;
    // Hidden while it holds the goal it was pushed onto: that is its release
    // on the goal, and wins as one does.
    GameController& gc = GC();
    if (onHeldGoal && gc.Decide(GameController::Result::Won)) gc.nextHint = true;
}

void PlayerController::OnPress() {
    // No press starts a drag while the body is pulled: the red hand holds the
    // move target and both rest positions are about to move.
    if (InputBlocked() || GC().isPlayerMoving) {
        isTouchRefused = true;
        return;
    }
    // A hand passing through an obstacle on its way back cannot be made solid
    // there: it takes the finger as soon as it is out.
    if (arm::InsideSolid(*gameObject, HandPosition())) {
        isTouchRefused = true;
        isPressWaiting = true;
        return;
    }
    if (!CanEnter(State(), HandState::Dragged)) return;  // a second press while dragged
    isTouchRefused = false;
    isPressWaiting = false;
    EnterState(HandState::Dragged);
}

void PlayerController::OnDrag() {
    // Only the hand whose press took the finger follows it (isDraging is set).
    if (InputBlocked() || isTouchRefused || State() != HandState::Dragged) return;
    isOriginPos = false;
    isEndDrag = false;
    GC().isMouseUp = false;
    if (wrapPoints.empty()) return;  // a drag with no press before it has no path to measure
    float length = CurentLength();
    if (length - lastDistance > distanceToPlayTick) {
        SFX().PlayOneTime(SFX().tick);
        lastDistance = length;
    } else if (lastDistance - length > distanceToPlayTick) {
        SFX().PlayOneTime(SFX().tack);
        lastDistance = length;
    }
}

void PlayerController::OnRelease() {
    if (isTouchRefused) {
        isTouchRefused = false;
        isPressWaiting = false;
        return;
    }
    if (InputBlocked() || State() != HandState::Dragged) return;
    GC().isMouseUp = true;
    // Red hand: a move target within 1.5 units back along the arm is held,
    // and the body is pulled to it.
    if (isRedHand && !wrapPoints.empty()) {
        glm::vec2 h = HandPosition();
        glm::vec2 l = wrapPoints.back();
        arm::RayHit hit = arm::Raycast(h, Normalise(l - h), 1.5f, moveMask);
        if (hit) {
            glm::vec2 targetPos = XY(arm::ObjectOf(*hit.collider)->transform.Position());
            if (!PointsEqual(targetPos, moveTarget)) {
                EnterState(HandState::Pulling, targetPos);
                return;
            }
        }
    }
    EnterState(HandState::DrawingBack);
}

const char* PlayerController::HandStateName(HandState state) {
    switch (state) {
        case HandState::Resting:
            return "resting";
        case HandState::Dragged:
            return "dragged";
        case HandState::DrawingBack:
            return "drawing back";
        case HandState::Pulling:
            return "pulling";
        case HandState::Hidden:
            return "hidden";
    }
    return "?";
}

PlayerController::HandState PlayerController::State() const {
    if (!gameObject->ActiveInHierarchy()) return HandState::Hidden;
    if (isPlayerMove) return HandState::Pulling;
    if (isDraging) return HandState::Dragged;
    if (isEndDrag && !isOriginPos && index >= 0) return HandState::DrawingBack;
    return HandState::Resting;
}

bool PlayerController::CanEnter(HandState from, HandState to) {
    // Rows: the state left; columns: the state entered, in the enum's order
    // (resting, dragged, drawing back, pulling, hidden).
    static constexpr bool kAllowed[kHandStates][kHandStates] = {
        // A resting hand is pressed, re-anchored where it rests, or hidden.
        /* resting      */ {true, true, false, false, true},
        // A dragged hand is released (drawn back, or pulling the body) or lost;
        // it takes no second press and keeps the finger when the body moves.
        /* dragged      */ {false, false, true, true, true},
        // A returning hand arrives (or is re-anchored), is grabbed again, or lost.
        /* drawing back */ {true, true, false, false, true},
        // A pulling hand takes no press and is not drawn back: it arrives.
        /* pulling      */ {true, false, false, false, true},
        // A hidden hand takes no press; it lets go of a finger that held it
        // (and draws back once shown) or is re-anchored and shown at rest.
        /* hidden       */ {true, false, true, false, true},
    };
    return kAllowed[static_cast<int>(from)][static_cast<int>(to)];
}

bool PlayerController::EnterState(HandState to, glm::vec2 pullTarget) {
    const HandState from = State();
    if (!CanEnter(from, to)) return false;
    switch (to) {
        case HandState::Dragged:
            heldGoal.Reset();
            hasLastFreeSegment = false;
            // A dragged hand is solid, also one grabbed again while it was
            // drawing back as a trigger.
            if (auto* poly = gameObject->GetComponent<PolygonCollider2D>()) arm::SetTrigger(poly, false);
            currentWrapPoint = originalPoint;
            wrapPoints.push_back(originalPoint);
            normals.push_back(lastNormal);
            isDraging = true;
            isEndDrag = false;
            GC().isMouseUp = false;
            arm::MakeDynamic(handRb.Get());
            lastDistance = CurentLength();
            SFX().PlayOneTime(SFX().pickUp);
            SetOtherHandTrigger(true);
            break;
        case HandState::DrawingBack:
        case HandState::Pulling:
            isDraging = false;
            isEndDrag = true;
            lastWrapPoints = wrapPoints;
            index = static_cast<int>(lastWrapPoints.size()) - 1;
            if (to == HandState::Pulling) {
                isPlayerMove = true;
                GC().isPlayerMoving = true;
                moveTarget = pullTarget;
                lastWrapPoints.push_back(moveTarget);
            }
            wrapPoints.clear();
            normals.clear();
            arrPoly.clear();
            arm::MakeStatic(handRb.Get());
            SetOtherHandTrigger(false);
            break;
        case HandState::Resting:
            if (from == HandState::Pulling) {  // arrived: the pull is over
                isPlayerMove = false;
                GC().isPlayerMoving = false;
            }
            SettleAtRest();
            break;
        case HandState::Hidden:
            gameObject->SetActive(false);
            break;
    }
    return true;
}

void PlayerController::LetGo() {
    EnterState(HandState::DrawingBack);
    isTouchRefused = true;  // the rest of this touch belongs to no hand
    heldGoal.Reset();
}

void PlayerController::SettleAtRest() {
    transform().SetPosition(glm::vec3(originalPoint, 0.0f));
    // The empty path and the index of -1 stop the draw-back, and clearing isEndDrag stops
    // LateUpdate from redrawing the line and making the hand a trigger again.
    lastWrapPoints.clear();
    index = -1;
    isEndDrag = false;
    isOriginPos = true;
    if (auto* poly = gameObject->GetComponent<PolygonCollider2D>()) arm::SetTrigger(poly, false);
    // The arm shrinks to the shoulder, as at the end of a draw-back.
    if (platform::LineRenderer* line = lineRenderer.Get()) {
        line->SetPositionCount(1);
        line->SetPosition(0, glm::vec3(originalPoint, 0.0f));
    }
}

// ---- physics step ----

void PlayerController::PhysicsStep() {
    if (!isDraging || GC().IsDecided()) return;
    glm::vec2 target = arm::PointerWorld();
    glm::vec2 next = arm::MoveTowards(HandPosition(), target, drawSpeed * platform::Time::deltaTime);
    // The hand stops at solids (corners included) and slides along them,
    // rather than being driven into a wall or the floor by the finger.
    next = arm::FreeMove(*gameObject, next);
    arm::MovePosition(handRb.Get(), next);
    // A monster that came to rest on the hand before the drag catches it now.
    if (GameObject* moggo = touchingMoggo.Get(); moggo && moggo->ActiveInHierarchy()) {
        MoggoTouch(*moggo);
        if (!gameObject->ActiveInHierarchy()) return;
    }
    FindDrawPoint();
}

// Brings the path up to date for the hand's present position, then tests it. Bends are added
// before stale ones are removed, and the hazard tests come last so that they see the settled path.
void PlayerController::FindDrawPoint() {
    if (wrapPoints.empty()) return;
    handAtDrawPoint = HandPosition();
    FindCollisionPoint();
    FindMissPoint();
    // A bend between two others takes three points to judge, and the last bend takes two; the size
    // tests guard the indexing inside both calls.
    if (wrapPoints.size() > 2) EraseStickyPoint();
    if (wrapPoints.size() > 1) RemovePointArm();
    // Taken before the tests and in each step, because it also stores this free segment as the
    // start of the next sweep.
    const SweptArea swept = TakeSweptArea(currentWrapPoint, HandPosition());
    // Saw tests first, then the monster's; a hand lost to one is tested no further.
    CheckLevelFalse(wrapPoints);
    // The test above may have hidden the hand, which ends the drag and clears the path, so each
    // further test looks again. For the same reason a test must not read the points it was given
    // once it has hidden the hand.
    if (gameObject->ActiveInHierarchy() && isDraging) CheckSweptSaw(swept);
    if (gameObject->ActiveInHierarchy()) CheckLevelFailByMoggo(wrapPoints);
    if (gameObject->ActiveInHierarchy() && isDraging) CheckSweptMoggo(swept);
    // The shoulder counts as a point but not as a bend: with a bound of 3, four points are still
    // allowed and the fifth makes the hand let go.
    if (isDraging && wrapPoints.size() > kMaxBends + 1) {
        // Wound past the bound: the hand slips from the finger and draws back.
        platform::Log::Warning("The arm is wound too far; the hand lets go");
        LetGo();
    }
}

PlayerController::SweptArea PlayerController::TakeSweptArea(glm::vec2 wrap, glm::vec2 hand) {
    // The previous segment is copied out before it is overwritten below. On the first step of a
    // drag the area is marked invalid and overlaps nothing.
    SweptArea out{hasLastFreeSegment, lastFreeWrap, lastFreeHand, wrap, hand};
    hasLastFreeSegment = true;
    lastFreeWrap = wrap;
    lastFreeHand = hand;
    return out;
}

platform::Collider2D* PlayerController::SweptArea::Overlap(platform::LayerMask mask) const {
    if (!valid) return nullptr;
    // Two triangles cover the quadrilateral (lastWrap, lastHand, hand, wrap);
    // an object inside it was crossed even when neither segment touches it.
    platform::QueryBatch batch;  // the overlaps only read the world
    // With the wrap at (0, 0) and the hand going from (2, 0) to (2, 1), a small object at (1.5,
    // 0.4) touches neither segment but lies in this triangle.
    platform::Collider2D* found = arm::OverlapTriangle(wrap, lastHand, hand, mask);
    // The second triangle has an area only if the wrap point changed since the last step.
    if (!found && !PointsEqual(wrap, lastWrap)) found = arm::OverlapTriangle(lastWrap, lastHand, wrap, mask);
    return found;
}

glm::vec2 PlayerController::SweptArea::Crossing(const platform::Collider2D& collider) const {
    // Puts the spark on the arm rather than inside the hazard: for a wrap at (0, 0), a hand at (4,
    // 0) and a centre at (1, 2) it is (1, 0).
    return arm::ClosestOnSegment(wrap, hand, arm::BoundsCenter(collider));
}

void PlayerController::CheckSweptSaw(const SweptArea& swept) {
    if (GC().isLevelComplete || GC().isPlayerMoving) return;
    platform::Collider2D* saw = swept.Overlap(sawMask);
    if (!saw) return;
    GC().Decide(GameController::Result::Cut);
    SpawnSpark(swept.Crossing(*saw));
    LoseHandTrigger();
}

void PlayerController::CheckSweptMoggo(const SweptArea& swept) {
    GameController& gc = GC();
    if (gc.isMoggoDead || gc.isLevelComplete || gc.isPlayerMoving || gc.triggerWithMonster) return;
    platform::Collider2D* moggo = swept.Overlap(moggoMask);
    // As for the monster on the free segment: the monster's own component
    // turns the granted catch into the failure.
    if (!moggo || !gc.Decide(GameController::Result::Caught)) return;
    SpawnSpark(swept.Crossing(*moggo));
    MoggoCatchTrigger();
}

// Sums the stretches from the shoulder over the bends to the hand. Points (0, 0) and (3, 0) with
// the hand at (3, 4) give 3 + 4 = 7; an empty path gives 0.
float PlayerController::CurentLength() const {
    float sum = 0.0f;
    for (size_t i = 1; i < wrapPoints.size(); ++i) sum += Distance(wrapPoints[i - 1], wrapPoints[i]);
    if (!wrapPoints.empty()) sum += Distance(wrapPoints.back(), HandPosition());
    return sum;
}

// ---- drawing ----

void PlayerController::DrawLine() {
    platform::LineRenderer* line = lineRenderer.Get();
    if (!line) return;
    // The hand is added to a copy, since wrapPoints holds only the shoulder and the bends.
    std::vector<glm::vec2> points = wrapPoints;
    points.push_back(HandPosition());
    line->SetPositionCount(static_cast<int>(points.size()));
    line->numCornerVertices = kCornerVertices;
    line->numCapVertices = kCapVertices;
    for (size_t i = 0; i < points.size(); ++i)
        line->SetPosition(static_cast<int>(i), glm::vec3(points[i], 0.0f));
    line->transform().SetRotation(transform().Rotation());
}

void PlayerController::DrawBackLine() {
    platform::LineRenderer* line = lineRenderer.Get();
    if (!line) return;
    std::vector<glm::vec2> points = lastWrapPoints;
    // In a pull the path already ends at the target and the moving end is the body, so the body
    // goes in front. In a draw-back the moving end is the hand, so it goes last.
    if (isPlayerMove) {
        glm::vec2 body = player ? XY(player->transform.Position()) : HandPosition();
        points.insert(points.begin(), body);
    } else {
        points.push_back(HandPosition());
    }
    line->SetPositionCount(static_cast<int>(points.size()));
    line->numCornerVertices = kCornerVertices;
    line->numCapVertices = kCapVertices;
    // An empty path has a count of one point, which draws no segment.
    if (lastWrapPoints.empty()) return;
    for (int i = static_cast<int>(points.size()) - 1; i >= 0; --i) {
        line->SetPosition(i, glm::vec3(points[static_cast<size_t>(i)], 0.0f));
        line->transform().SetRotation(transform().Rotation());
    }
}

// ---- end-of-frame step ----

void PlayerController::LateUpdate() {
    const float dt = platform::Time::deltaTime;
    if (isPressWaiting && !isDraging) {
        if (!arm::HoldsPointer(*gameObject))
            isPressWaiting = false;
        else if (!arm::InsideSolid(*gameObject, HandPosition()))
            OnPress();
    }
    // Drawing the hand back along the frozen path.
    if (!isDraging && !isOriginPos && !isPlayerMove && index >= 0 &&
        index < static_cast<int>(lastWrapPoints.size())) {
        glm::vec2 target = lastWrapPoints[static_cast<size_t>(index)];
        glm::vec2 p = arm::MoveTowards(HandPosition(), target, moveSpeed * dt);
        transform().SetPosition(glm::vec3(p, 0.0f));
        if (PointsEqual(p, target)) {
            lastWrapPoints.erase(lastWrapPoints.begin() + index);
            --index;
        }
        SFX().PlayUntilEnd(SFX().tack);
    }
    // Pulling the body along the red arm.
    if (isPlayerMove && !GC().isLevelFalse) {
        if (!objToShowWhenStartMove.empty() && objToShowWhenStartMove[0] &&
            !objToShowWhenStartMove[0]->ActiveSelf())
            for (auto& o : objToShowWhenStartMove)
                if (o) o->SetActive(true);
        GameObject* body = player.Get();
        if (body && !PointsEqual(XY(body->transform.Position()), moveTarget) && !lastWrapPoints.empty()) {
            transform().SetPosition(glm::vec3(moveTarget, 0.0f));
            glm::vec2 b = arm::MoveTowards(XY(body->transform.Position()), lastWrapPoints[0], moveSpeed * dt);
            body->transform.SetPosition(glm::vec3(b, 0.0f));
            if (PlayerAnim* anim = playerAnim.Get()) anim->PlayPlayerHanging();
            // The hand holds on to the target while it pulls.
            SetHandSprite(hodingHandSprite);
            if (PointsEqual(b, lastWrapPoints[0])) lastWrapPoints.erase(lastWrapPoints.begin());
            SFX().PlayUntilEnd(SFX().tack);
            if (PointsEqual(b, moveTarget)) {
                if (isLevelTarget) {
                    if (GC().Decide(GameController::Result::Won)) GC().nextHint = true;
                    isLevelTarget = false;
                }
                isPlayerMove = false;
                GC().isPlayerMoving = false;
                body->transform.SetPosition(glm::vec3(b.x, b.y - 0.75f, 0.0f));
                SetHandSprite(handSprite);
                UpdateLocation();
            }
        }
    }
    if (!wrapPoints.empty()) DrawLine();
    if (isEndDrag) {
        DrawBackLine();
        if (!lastWrapPoints.empty()) {
            // Copies: a positive test may change the lists through the hand's loss.
            std::vector<glm::vec2> path = lastWrapPoints;
            CheckLevelFailByMoggo(path);
            CheckLevelFalse(path);
        }
        if (auto* poly = gameObject->GetComponent<PolygonCollider2D>()) {
            arm::SetTrigger(poly, true);
            if (PointsEqual(HandPosition(), originalPoint) && arm::IsTrigger(poly))
                arm::SetTrigger(poly, false);
        }
        if (GC().isMouseUp) GC().isMouseUp = false;
    }
    // The goal pushed away under the hand counted for the release frame only.
    if (heldGoal && !isDraging) {
        heldGoal.Reset();
        GC().isCollidingLevelTarget = false;
    }
    if (GC().isLevelFalse) arm::MakeStatic(handRb.Get());
}

void PlayerController::UpdateLocation() {
    GameObject* body = player.Get();
    if (!body) return;
    glm::vec2 bodyPos = XY(body->transform.Position());
    // Each hand goes to its new rest position with any draw-back ended (a
    // hand left drawing back would return to the old one, or stop on the way
    // with a frozen path); a hand being dragged keeps following the finger
    // and its arm starts from the new shoulder.
    auto reanchor = [&](PlayerController& hand) {
        hand.originalPoint = bodyPos + hand.offset;
        if (hand.isDraging) {
            if (!hand.wrapPoints.empty()) hand.wrapPoints[0] = hand.originalPoint;
            if (hand.wrapPoints.size() == 1) hand.currentWrapPoint = hand.originalPoint;
            hand.isOriginPos = true;
        } else {
            hand.EnterState(HandState::Resting);
        }
    };
    reanchor(*this);
    if (PlayerController* other = OtherController()) reanchor(*other);
}

// ---- wrap and unwrap geometry ----

bool PlayerController::IsOnTheLeft(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return arm::IsOnTheLeft(a, b, c);
}

glm::vec2 PlayerController::PointAfterTransform(const Collider2D& poly, int i) {
    return arm::ObstacleOutline(poly).at(static_cast<size_t>(i));
}

glm::vec2 PlayerController::GetClosestColliderPointFromRaycastHit(const arm::RayHit& hit,
                                                                  const Collider2D* polyCollider) const {
    if (!polyCollider) return {0.0f, 0.0f};
    const std::vector<glm::vec2> outline = arm::ObstacleOutline(*polyCollider);
    glm::vec2 best{0.0f, 0.0f};
    float bestDist = 0.0f;
    // Ties keep the vertex that comes first in the outline.
    for (size_t i = 0; i < outline.size(); ++i) {
        float d = Distance(outline[i], hit.point);
        if (i == 0 || d < bestDist) {
            best = outline[i];
            bestDist = d;
        }
    }
    return best;
}

glm::vec2 PlayerController::GetTheMissPoint(const arm::RayHit& hit, const Collider2D* polygonCollider) const {
    const glm::vec2 w = currentWrapPoint;
    if (!polygonCollider) return w;
    glm::vec2 p = hit.point;
    glm::vec2 c = arm::BoundsCenter(*polygonCollider);
    const std::vector<glm::vec2> outline = arm::ObstacleOutline(*polygonCollider);
    const int n = static_cast<int>(outline.size());
    const bool right = IsOnTheLeft(p, w, c);
    platform::Log::Message(right ? "Return Right !!!" : "Return Left !!!");
    // Outlines are clockwise in local space; a mirroring transform (negative
    // scale, a half turn about the vertical axis) makes them
    // counter-clockwise in the world, and the walk goes the other way round.
    const bool forward = right == !arm::MirrorsOutline(*polygonCollider);
    for (int i = 0; i < n; ++i) {
        if (!PointsEqual(outline[static_cast<size_t>(i)], w)) continue;
        int j = forward ? (i == n - 1 ? 0 : i + 1) : (i == 0 ? n - 1 : i - 1);
        return outline[static_cast<size_t>(j)];
    }
    return w;
}

void PlayerController::FindCollisionPoint() {
    glm::vec2 n = normals.back();
    lastNormal = n;
    glm::vec2 w = currentWrapPoint;
    glm::vec2 h = HandPosition();
    glm::vec2 origin = w + 0.1f * n;
    arm::RayHit hit = arm::Raycast(origin, Normalise(h - origin), Distance(h, w), obstacleMask);
    if (!hit) return;
    Collider2D* poly = arm::AsObstacle(hit.collider);
    centerOfObs = arm::BoundsCenter(*hit.collider);
    // Only polygons, boxes and circles can carry a bend.
    if (!poly) return;
    glm::vec2 v = GetClosestColliderPointFromRaycastHit(hit, poly);
    if (PointsEqual(v, w)) return;
    arrPoly.emplace_back(poly);
    lastNormal = hit.normal;
    normals.push_back(hit.normal);
    currentWrapPoint = v;
    wrapPoints.push_back(v);
}

void PlayerController::FindMissPoint() {
    glm::vec2 w = currentWrapPoint;
    glm::vec2 h = HandPosition();
    float len = Distance(h, w);
    arm::RayHit a, b;
    {
        platform::QueryBatch batch;  // both directions see the same world
        a = arm::Raycast(h, Normalise(w - h), len, obstacleMask);
        b = arm::Raycast(w, Normalise(h - w), len, obstacleMask);
    }
    if (!a || !b) return;
    if (PointsEqual(a.point, w)) return;
    platform::Log::Message("Miss Point!!");
    glm::vec2 m = GetTheMissPoint(a, arm::AsObstacle(b.collider));
    if (PointsEqual(m, w)) return;
    lastNormal = a.normal;
    normals.push_back(a.normal);
    currentWrapPoint = m;
    wrapPoints.push_back(m);
    arrPoly.emplace_back(arm::AsObstacle(a.collider));
}

void PlayerController::EraseStickyPoint() {
    for (size_t i = 0; i + 2 < wrapPoints.size(); ++i) {
        glm::vec2 p0 = wrapPoints[i], p1 = wrapPoints[i + 1], p2 = wrapPoints[i + 2];
        Collider2D* obstacle = arrPoly[i].Get();
        // A bend whose obstacle is gone no longer holds the arm.
        bool erase = !obstacle;
        if (obstacle) {
            glm::vec2 c = arm::BoundsCenter(*obstacle);
            erase = IsOnTheLeft(p1, p2, c) != IsOnTheLeft(p1, p2, p0);
        }
        if (erase) {
            wrapPoints.erase(wrapPoints.begin() + static_cast<long>(i + 1));
            normals.erase(normals.begin() + static_cast<long>(i + 1));
            arrPoly.erase(arrPoly.begin() + static_cast<long>(i));
            platform::Log::Message("Remove Wrap Point!!");
            currentWrapPoint = wrapPoints.back();
        }
    }
}

// Drops the last bend once the arm no longer presses on its corner. The path needs at least two
// points, as the one before the bend is read and becomes the current one.
void PlayerController::RemovePointArm() {
    const size_t count = wrapPoints.size();
    glm::vec2 w = currentWrapPoint;
    glm::vec2 p = wrapPoints[count - 2];
    glm::vec2 c = centerOfObs;
    glm::vec2 h = HandPosition();
    glm::vec2 d1 = Normalise(p - w), d2 = Normalise(h - w), out = Normalise(w - c);
    // Sums the angles of both stretches against the direction out of the obstacle. With the centre
    // at (0, 0), the bend at (0, 1) and the previous point at (-1, 0), a hand at (1, 0) gives 135
    // + 135 = 270 and the bend stays; at (1, 4) it gives about 135 + 18 = 153 and the bend goes.
    float a = arm::AngleDegrees(d1, out) + arm::AngleDegrees(d2, out);
    bool remove = a < 178.0f || IsOnTheLeft(w, p, h) != IsOnTheLeft(w, p, c);
    if (!remove) return;
    wrapPoints.pop_back();
    normals.pop_back();
    currentWrapPoint = wrapPoints.back();
    if (!arrPoly.empty()) arrPoly.pop_back();
}

// ---- hazard tests ----

bool PlayerController::SegmentsHit(const std::vector<glm::vec2>& points, platform::LayerMask mask) const {
    // Covers the stretches between stored points only, so a single point casts no ray; the stretch
    // to the hand is FreeSegmentRay's.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        glm::vec2 a = points[i], b = points[i + 1];
        if (arm::Raycast(a, Normalise(b - a), Distance(b, a), mask)) return true;
    }
    return false;
}

bool PlayerController::IsSawCollide(const std::vector<glm::vec2>& points) const {
    return SegmentsHit(points, sawMask);
}
bool PlayerController::IsMoggoCollide(const std::vector<glm::vec2>& points) const {
    return SegmentsHit(points, moggoMask);
}

arm::RayHit PlayerController::FreeSegmentRay(const std::vector<glm::vec2>& points,
                                             platform::LayerMask mask) const {
    // Casts from the hand, so the hit is the crossing nearest to it. The list must not be empty.
    glm::vec2 h = HandPosition();
    glm::vec2 l = points.back();
    return arm::Raycast(h, Normalise(l - h), Distance(l, h), mask);
}

void PlayerController::CheckLevelFalse(const std::vector<glm::vec2>& points) {
    if (points.empty()) return;
    arm::RayHit free;
    bool hit = false;
    {
        platform::QueryBatch batch;  // the segment rays only read the world
        free = FreeSegmentRay(points, sawMask);
        hit = free.hit || (points.size() >= 2 && IsSawCollide(points));
    }
    if (!hit || GC().isLevelComplete || GC().isPlayerMoving) return;
    GC().Decide(GameController::Result::Cut);
    if (free) SpawnSpark(free.point);
    LoseHandTrigger();
}

void PlayerController::CheckLevelFailByMoggo(const std::vector<glm::vec2>& points) {
    if (GC().isMoggoDead || points.empty()) return;
    arm::RayHit free;
    bool hit = false;
    {
        platform::QueryBatch batch;  // the segment rays only read the world
        free = FreeSegmentRay(points, moggoMask);
        hit = free.hit || (points.size() >= 2 && IsMoggoCollide(points));
    }
    if (!hit || GC().isLevelComplete || GC().isPlayerMoving || GC().triggerWithMonster) return;
    if (!GC().Decide(GameController::Result::Caught)) return;
    if (points.size() == 1) platform::Log::Message("Moggo trigger");
    if (free) SpawnSpark(free.point);
    MoggoCatchTrigger();
}

// ---- contacts ----

void PlayerController::OnTriggerBegin(Collider2D& other) {
    GameObject* o = arm::ObjectOf(other);
    if (!o) return;
    GameController& gc = GC();
    if ((o->CompareTag("Bad Item") || o->CompareTag("Thorn")) && !gc.isLevelComplete && !gc.isPlayerMoving) {
        gc.Decide(GameController::Result::Cut);
        SpawnSpark(HandPosition());
        LoseHandTrigger();
    }
    if (o->CompareTag("Moggo")) MoggoTouch(*o);
    if (isRedHand && o->CompareTag("Multi Target")) isLevelTarget = true;
}

void PlayerController::OnTriggerStay(Collider2D& other) {
    GameObject* o = arm::ObjectOf(other);
    if (!o) return;
    if (!isRedHand && o->CompareTag("Goal")) {
        SetHandSprite(hodingHandSprite);
        GC().isCollidingLevelTarget = true;
        // The z values count as well, and the two positions must agree to about 0.00001 units, so
        // touching the goal's edge is not enough.
        if (PointsEqual(o->transform.Position(), transform().Position()) && !GC().isLevelComplete) {
            glm::vec3 p = o->transform.Position();
            o->transform.SetPosition({p.x, p.y - 1.0f, p.z});
            // The push ends the trigger contact; the hand still holds this
            // goal, so its release on it wins.
            if (isDraging) heldGoal = o;
            if (PlayerAnim* anim = playerAnim.Get()) anim->PlayPlayerHoldingItem();
        }
    }
    if (isRedHand && o->CompareTag("Move Target")) SetHandSprite(hodingHandSprite);
}

void PlayerController::OnTriggerEnd(Collider2D& other) {
    GameObject* o = arm::ObjectOf(other);
    if (!o) return;
    if (touchingMoggo.Get() == o) touchingMoggo.Reset();
    if ((o->CompareTag("Goal") || o->CompareTag("Move Target")) && !(heldGoal && heldGoal.Get() == o)) {
        SetHandSprite(handSprite);
        GC().isCollidingLevelTarget = false;
    }
    if ((isRedHand && o->CompareTag("Blue Hand")) || (!isRedHand && o->CompareTag("Red Hand")))
        SetOtherHandTrigger(false);
}

void PlayerController::MoggoTouch(GameObject& moggo) {
    touchingMoggo = &moggo;
    GameController& gc = GC();
    if (gc.isPlayerMoving || gc.isMoggoDead || isOriginPos || !gameObject->ActiveInHierarchy()) return;
    if (gc.Decide(GameController::Result::Caught)) MoggoCatchTrigger();
}

void PlayerController::OnContactBegin(const platform::Contact2D& contact) {
    GameObject* o = arm::OtherObject(contact);
    if (!o) return;
    GameController& gc = GC();
    // A monster landing on the hand reaches the player as one touching the arm does.
    if (o->CompareTag("Moggo")) MoggoTouch(*o);
    if ((isRedHand && o->CompareTag("Blue Hand")) || (!isRedHand && o->CompareTag("Red Hand")))
        SetOtherHandTrigger(true);
    if (o->CompareTag("Bomb")) {
        gc.Decide(GameController::Result::Cut);
        LoseHandTrigger();
        arm::MakeStatic(o->GetComponent<platform::Rigidbody2D>());
    }
    if (o->CompareTag("Thorn")) {
        gc.Decide(GameController::Result::Cut);
        SpawnSpark(HandPosition());
        LoseHandTrigger();
    }
}

void PlayerController::OnContactEnd(const platform::Contact2D& contact) {
    GameObject* o = arm::OtherObject(contact);
    if (o && touchingMoggo.Get() == o) touchingMoggo.Reset();
    if (o && o->CompareTag("Bomb")) arm::MakeDynamic(o->GetComponent<platform::Rigidbody2D>());
}

void PlayerController::HideOtherHand() {
    GameObject* other = otherHand.Get();
    if (!other) return;
    if (PlayerController* pc = other->GetComponent<PlayerController>())
        pc->EnterState(HandState::Hidden);
    else
        other->SetActive(false);
}

void PlayerController::LoseHandTrigger() {
    EnterState(HandState::Hidden);
    if (PlayerAnim* anim = playerAnim.Get()) anim->PlayPlayerLostHand();
    if (platform::LineRenderer* line = lineRenderer.Get()) line->gameObject->SetActive(false);
    if (GameObject* acc = handAccessories.Get()) acc->SetActive(false);
    HideOtherHand();
}

void PlayerController::MoggoCatchTrigger() {
    if (PlayerAnim* anim = playerAnim.Get()) anim->PlayPlayerCaught();
    if (platform::LineRenderer* line = lineRenderer.Get()) line->gameObject->SetActive(false);
    if (GameObject* acc = handAccessories.Get()) acc->SetActive(false);
    HideOtherHand();
    EnterState(HandState::Hidden);
}

// The four references marked as required are still tested for null wherever they are used above.
LR_REGISTER(PlayerController, f("isOriginPos", &PlayerController::isOriginPos);
            f("player", &PlayerController::player); f("playerAnim", &PlayerController::playerAnim);
            f("isRedHand", &PlayerController::isRedHand); f("drawSpeed", &PlayerController::drawSpeed);
            f("moveSpeed", &PlayerController::moveSpeed); f("obstacleMask", &PlayerController::obstacleMask);
            f("sawMask", &PlayerController::sawMask); f("moveMask", &PlayerController::moveMask);
            f("moggoMask", &PlayerController::moggoMask); f("lineRenderer", &PlayerController::lineRenderer);
            f("hodingHandSprite", &PlayerController::hodingHandSprite);
            f("handSprite", &PlayerController::handSprite);
            f("handAccessories", &PlayerController::handAccessories);
            f("otherHand", &PlayerController::otherHand); f("spark", &PlayerController::spark);
            f("objToShowWhenStartMove", &PlayerController::objToShowWhenStartMove);
            f("distanceToPlayTick", &PlayerController::distanceToPlayTick);
            f.Required("player", "playerAnim", "lineRenderer", "otherHand");)
