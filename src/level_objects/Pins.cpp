/*
 * Moves iron bars along the line from their body marker to their head marker, driven by press,
 * drag and release. OnCreate records the rest position and axis, and the later steps measure from
 * these. A press tests the way ahead: a free bar is held by the gesture, a blocked one bumps and
 * returns. checkMove is the lock between gestures: a press clears it, and the end of a bump or
 * return sets it again. Once pulled, a bar is not brought back.
 */
#include "level_objects/Pins.h"

#include <cmath>

#include "level_objects/LevelObjects.h"
#include "platform/Log.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tweens.h"
#include "ui/Accessibility.h"

namespace level_objects {

using platform::GameObject;

// ---- shared ----

glm::vec2 PinBase::ProjectionPointToVector(glm::vec2 point, glm::vec2 pointInLine, glm::vec2 line) {
    // Dividing by the squared length lets the line have any length except zero. For point (3, 4),
    // line point (1, 0) and line (2, 0), t is 4 / 4 = 1 and the result is (3, 0).
    float t = glm::dot(point - pointInLine, line) / glm::dot(line, line);
    return pointInLine + line * t;
}

float PinBase::DirectionAngle(glm::vec2 a, glm::vec2 b) {
    if (glm::length(a) == 0.0f || glm::length(b) == 0.0f) return 0.0f;
    // atan2 of the cross and dot products: exact on the axis (0, never NaN)
    // and at right angles, unlike an arc cosine of a rounded ratio.
    double cross = double(a.x) * b.y - double(a.y) * b.x;
    double dot = double(a.x) * b.x + double(a.y) * b.y;
    // Dropping the sign of the cross product makes left and right alike, so the range is 0 to 180.
    // (1, 0) against (1, -1) gives 45, against (-1, 0) gives 180.
    return static_cast<float>(std::atan2(std::fabs(cross), dot) * (180.0 / 3.14159265358979323846));
}

void PinBase::OnPress() {
    Press(TouchPoint());
}
void PinBase::OnDrag() {
    Drag(TouchPoint());
}
void PinBase::OnRelease() {
    Release();
}

glm::vec2 PinBase::Axis() const {
    return Normalised(directionMove);
}

glm::vec2 PinBase::BarPosition() const {
    GameObject* bar = ironBar.Get();
    return bar ? glm::vec2(bar->transform.Position()) : glm::vec2(0.0f);
}

void PinBase::PlaceBar(glm::vec2 p) {
    if (GameObject* bar = ironBar.Get()) bar->transform.SetPosition(glm::vec3(p, 0.0f));
}

// Must run before other methods use the axis or origin. directionMove keeps the full distance
// between the markers, so use Axis() wherever a length in world units is wanted.
void PinBase::TakeRest() {
    m_originPos = BarPosition();
    GameObject* head = pinHead.Get();
    GameObject* body = pinBody.Get();
    directionMove =
        head && body ? glm::vec2(head->transform.Position() - body->transform.Position()) : glm::vec2(0);
}

// Remembers where along the bar the finger went down, so the bar does not jump to it. With origin
// (0, 0), axis (1, 0) and a press at (0.4, 0.3), offset is (-0.4, 0); a finger at (1.4, 0.9) then
// puts the bar at (1, 0).
void PinBase::ComputeOffset() {
    offset = m_originPos - ProjectionPointToVector(startPos, m_originPos, Axis());
}

void PinBase::FollowFinger() {
    PlaceBar(ProjectionPointToVector(nextPos, m_originPos, Axis()) + offset);
}

bool PinBase::BlockTest() {
    GameObject* from = checkMovePoint.Get();
    // A pin without a check point is never blocked.
    if (!from) return true;
    glm::vec2 origin(from->transform.Position());
    auto hit = platform::Physics2D::Raycast(origin, Axis(), 1.0f, pinLayer);
    if (!hit) return true;
    // The gap from the check point to the blocker is also how far the bar can travel from rest
    // before touching it.
    Bump(glm::length(hit->point - origin));
    return false;
}

// Goes out in 0.5 seconds, then back in 0.25. checkMove is set only at the very end, so presses in
// between are refused.
void PinBase::Bump(float distance) {
    GameObject* bar = ironBar.Get();
    if (!bar) return;
    // The callbacks run later, when the pin may be gone; they hold a reference and test it instead
    // of using this.
    platform::Ref<PinBase> self(this);
    platform::DOMove(bar->transform, glm::vec3(m_originPos + Axis() * distance, 0.0f), 0.5f)
        .OnComplete([self] {
            PinBase* pin = self.Get();
            if (!pin) return;
            SFX().PlayOneTime(SFX().pinBlocked);
            if (GameObject* at = pin->checkMovePoint.Get())
                SpawnEffect(pin->spark, glm::vec2(at->transform.Position()), 1.0f, 3.0f, pin->transform());
            GameObject* b = pin->ironBar.Get();
            if (!b) return;
            platform::DOMove(b->transform, glm::vec3(pin->m_originPos, 0.0f), 0.25f)
                .Ease(pin->easeType)
                .OnComplete([self] {
                    if (PinBase* p = self.Get()) p->checkMove = true;
                });
        });
}

void PinBase::ReturnToOrigin(float duration) {
    GameObject* bar = ironBar.Get();
    if (!bar) return;
    // Two tweens on one bar would both write its position.
    platform::KillTweens(bar);
    platform::Ref<PinBase> self(this);
    platform::DOMove(bar->transform, glm::vec3(m_originPos, 0.0f), duration)
        .Ease(easeType)
        .OnComplete([self] {
            if (PinBase* p = self.Get()) p->checkMove = true;
        });
}

// Sets no flag on arrival and stops no earlier tween; a caller that may have one running must end
// it first.
void PinBase::MoveBarTo(glm::vec2 to, float duration) {
    if (GameObject* bar = ironBar.Get()) platform::DOMove(bar->transform, glm::vec3(to, 0.0f), duration);
}

// The code below a failed check dereferences head and body, so it relies on Fail not returning.
void PinBase::CheckAxis(PinBase& pin, platform::LoadContext& ctx) {
    GameObject* head = pin.pinHead.Get();
    GameObject* body = pin.pinBody.Get();
    if (!pin.ironBar) ctx.Fail("the pin has no ironBar");
    if (!head || !body) ctx.Fail("the pin needs both a pinHead and a pinBody marker");
    glm::vec2 axis(head->transform.Position() - body->transform.Position());
    if (glm::length(axis) <= 0.00001f)
        ctx.Fail("pinHead and pinBody are at the same place, so the pin has no axis to slide along");
}

// A field of the shared base, as a member of the kind of pin being described.
template <class P, class F>
F P::*Own(F PinBase::*member) {
    // A pointer to a base member converts to a pointer to a derived member, but template deduction
    // does not do this by itself; P is therefore named by the caller.
    return member;
}

// The body of this template is visible only here, so the kinds of pin that use it are registered
// at the end of the file.
template <class P>
void PinBase::DescribeBase(platform::FieldList<P>& f) {
    f("ironBar", Own<P>(&PinBase::ironBar));
    f("pinHead", Own<P>(&PinBase::pinHead));
    f("pinBody", Own<P>(&PinBase::pinBody));
    f("checkMovePoint", Own<P>(&PinBase::checkMovePoint));
    f("pinLayer", Own<P>(&PinBase::pinLayer));
    f("spark", Own<P>(&PinBase::spark));
    f("easeType", Own<P>(&PinBase::easeType));
    f.Check([](P& p, platform::LoadContext& ctx) { CheckAxis(p, ctx); });
}

// ---- MoveOut ----

void MoveOut::OnCreate() {
    // target depends on the origin and axis, so the rest is taken first. Origin (1, 2), axis (0,
    // 1) and distance 3 give (1, 5).
    TakeRest();
    target = m_originPos + Axis() * distanceToMove;
    letMove = false;
    checkMove = true;
}

// CanMove means that this gesture holds the bar, letMove that the pin has been pulled. The
// gesture's state is reset before the refusal below, so the drag and release of a refused press do
// nothing to the bar.
void MoveOut::Press(glm::vec2 point) {
    CanMove = false;
    returned_ = false;
    startPos = point;
    ComputeOffset();
    isTap = true;
    GameController& gc = GC();
    // Nothing moves once the attempt is won or lost (a catch pending included).
    if (!checkMove || letMove || gc.IsDecided() || gc.isSettingOpen) return;
    checkMove = false;
    if (BlockTest()) CanMove = true;
}

void MoveOut::Drag(glm::vec2 point) {
    platform::Log::Message(std::string("can move: ") + (checkMove ? "True" : "False"));
    nextPos = point;
    // A finger that strays more than 0.05 units is no longer a tap, even if it comes back.
    if (isTap && glm::distance(startPos, nextPos) > 0.05f) isTap = false;
    if (!CanMove || checkMove || isTap) return;
    drawDirection = nextPos - startPos;
    // While a wrong-way drag sends the bar home the finger does not place it
    // (the return is not fought frame by frame), but it may still re-aim.
    if (!returned_) FollowFinger();
    platform::Log::Message("offset: (" + std::to_string(offset.x) + ", " + std::to_string(offset.y) + ")");
    // Measured from the press point. Beyond 0.75 units the gesture is judged: at 30 degrees off
    // the axis the pin is pulled, at 60 it goes home.
    if (glm::distance(startPos, nextPos) > 0.75f) {
        if (DirectionAngle(directionMove, drawDirection) < 45.0f && !letMove) {
            // Along the axis again, also while the return runs: the pin is pulled.
            checkMove = true;
            // From here letMove, not checkMove, keeps later presses out.
            MovePinToTarget();
        } else if (!returned_) {
            // A wrong-way drag sends the bar home once (one return, not one per
            // drag event); the gesture ends with the return (checkMove again).
            checkMove = false;
            returned_ = true;
            ReturnToOrigin(0.5f);
        }
    }
}

// A held tap pulls the pin. A drag let go before it was judged, say after 0.3 units, sends the bar
// home. A tap on a blocked pin leaves the bump running.
void MoveOut::Release() {
    if (isTap && !letMove && CanMove) {
        isTap = false;
        MovePinToTarget();
    }
    if (letMove || isTap) return;
    // Only a gesture that held the bar, and has not sent it home yet, returns it:
    // a refused touch-down leaves a running bump or return alone.
    if (!CanMove || returned_) return;
    checkMove = false;
    platform::Log::Message("Return");
    returned_ = true;
    ReturnToOrigin(0.5f);
}

void MoveOut::MovePinToTarget() {
    SFX().PlayPinMove();
    Accessibility::Vibrate(Accessibility::Buzz::Pull);
    SpawnEffect(touch, startPos, 1.0f, 3.0f, transform());
    letMove = true;
    CanMove = false;
    GC().nextHint = true;
    // The pull can start while a return is under way, which would otherwise drag the bar back to
    // its origin.
    if (GameObject* bar = ironBar.Get()) platform::KillTweens(bar);
    MoveBarTo(target, moveTime);
}

// ---- MovePin ----

void MovePin::OnCreate() {
    TakeRest();
    targetPos = m_originPos + Axis() * distanceToMove;
    canMove = false;
    checkMove = true;
    isMoving = false;
}

void MovePin::Press(glm::vec2 point) {
    startPos = point;
    ComputeOffset();
    if (!checkMove || isMoving) return;
    checkMove = false;
    // When free, checkMove stays false, as the coming release pulls the pin for good; when
    // blocked, the bump sets it again.
    canMove = BlockTest();
}

void MovePin::Drag(glm::vec2 point) {
    nextPos = point;
    if (!canMove || isMoving) return;
    drawDirection = nextPos - startPos;
    // Only forward movement is followed. With axis (1, 0), a drag of (0.5, 2) is about 76 degrees
    // off and moves the bar 0.5; (-0.1, 2) is about 93 and leaves it where it was.
    if (DirectionAngle(directionMove, drawDirection) < 90.0f) FollowFinger();
}

void MovePin::Release() {
    // Any release of a held bar pulls it, with or without a drag before it.
    if (canMove && !isMoving) MovePinToTarget();
}

void MovePin::MovePinToTarget() {
    SFX().PlayPinMove();
    Accessibility::Vibrate(Accessibility::Buzz::Pull);
    isMoving = true;
    GC().nextHint = true;
    // No tween needs ending first: canMove is true only after a free block test, which starts no
    // bump.
    MoveBarTo(targetPos, moveTime);
}

}  // namespace level_objects

using level_objects::MoveOut;
using level_objects::MovePin;

// startPos belongs to the base but is listed for MoveOut alone, hence the call to Own.
LR_REGISTER(MoveOut, MoveOut::DescribeBase(f); f("distanceToMove", &MoveOut::distanceToMove);
            f("moveTime", &MoveOut::moveTime); f("touch", &MoveOut::touch);
            f("startPos", level_objects::Own<MoveOut>(&level_objects::PinBase::startPos));)
LR_REGISTER(MovePin, MovePin::DescribeBase(f); f("distanceToMove", &MovePin::distanceToMove);
            f("moveTime", &MovePin::moveTime);)
