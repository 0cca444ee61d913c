// Sliding pins: iron bars the finger pulls out of the way along their own
// axis, one way only. MoveOut is pulled by a tap or a drag along the axis;
// MovePin follows the finger forwards and is pulled on release. A short ray
// ahead of the bar tests for a blocker first: a blocked pin bumps, sparks
// and comes back instead.
//
// The press reaches a pin through its own collider (the input layer gives a
// press to the collider drawn on top; hands draw above pins, so a finger on a
// hand lying over a pin takes the hand, and the rest of the bar takes the
// pin). The collider that took the press keeps the whole gesture.
#pragma once

#include <glm/glm.hpp>

#include "platform/Layers.h"
#include "platform/templates/Template.h"
#include "platform/tween/Easing.h"

namespace level_objects {

// What both kinds of pin share: the markers, the block test, the bump and
// the offset rule.
class PinBase : public platform::Component {
  public:
    platform::Ref<platform::GameObject> ironBar, pinHead, pinBody, checkMovePoint;
    platform::LayerMask pinLayer;
    platform::TemplateRef spark;
    platform::Ease easeType = platform::DEFAULT_EASE;
    glm::vec2 startPos{0}, nextPos{0}, m_originPos{0}, directionMove{0}, drawDirection{0}, offset{0};
    bool checkMove = true;

    // The orthogonal projection of `point` onto the line through `pointInLine` along `line`.
    static glm::vec2 ProjectionPointToVector(glm::vec2 point, glm::vec2 pointInLine, glm::vec2 line);
    // Unsigned angle in degrees between two vectors; 0 when either is zero.
    static float DirectionAngle(glm::vec2 a, glm::vec2 b);

    // The gesture, in world points (OnPress/OnDrag/OnRelease pass the touch point).
    virtual void Press(glm::vec2 point) = 0;
    virtual void Drag(glm::vec2 point) = 0;
    virtual void Release() = 0;

    void OnPress() override;
    void OnDrag() override;
    void OnRelease() override;

    template <class P>
    static void DescribeBase(platform::FieldList<P>& f);
    // The load fails on a pin whose head and body markers share a place.
    static void CheckAxis(PinBase& pin, platform::LoadContext& ctx);

  protected:
    glm::vec2 Axis() const;
    glm::vec2 BarPosition() const;
    void PlaceBar(glm::vec2 p);
    void TakeRest();
    void ComputeOffset();
    // Places the bar by the finger's displacement along the axis.
    void FollowFinger();
    // True when the way ahead is free; otherwise starts the bump.
    bool BlockTest();
    void Bump(float distance);
    // Ends the bar's earlier tweens, then tweens it home; checkMove on arrival.
    void ReturnToOrigin(float duration);
    void MoveBarTo(glm::vec2 to, float duration);
};

class MoveOut : public PinBase {
    LR_COMPONENT(MoveOut)
  public:
    float distanceToMove = 3.0f;
    float moveTime = 2.0f;
    platform::TemplateRef touch;
    glm::vec2 target{0};
    bool letMove = false;
    bool isTap = false;
    bool CanMove = false;

    void OnCreate() override;
    void Press(glm::vec2 point) override;
    void Drag(glm::vec2 point) override;
    void Release() override;

  private:
    void MovePinToTarget();
    bool returned_ = false;  // this gesture already sent the bar home
};

class MovePin : public PinBase {
    LR_COMPONENT(MovePin)
  public:
    float distanceToMove = 10.0f;
    float moveTime = 3.0f;
    glm::vec2 targetPos{0};
    bool canMove = false;
    bool isMoving = false;

    void OnCreate() override;
    void Press(glm::vec2 point) override;
    void Drag(glm::vec2 point) override;
    void Release() override;

  private:
    void MovePinToTarget();
};

}  // namespace level_objects
