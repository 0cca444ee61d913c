// One of the two stretchable hands. The finger drags the hand; each physics
// step the hand moves towards the finger at a bounded speed, the arm's bend
// points are updated around the obstacles' corners (polygons, boxes, circles
// by a fixed outline) and the arm is tested against saws and the monster. On release the hand is drawn back
// along the frozen path, or (red hand next to a move target) the body is pulled along it.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "arm/ArmPhysics.h"
#include "platform/Layers.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/Registry.h"

class PlayerAnim;
namespace platform {
class LineRenderer;
}

class PlayerController : public platform::Component {
    LR_COMPONENT(PlayerController)
  public:
    bool isDraging = false;
    bool isOriginPos = false;
    bool isEndDrag = false;
    bool isPlayerMove = false;
    platform::Ref<platform::GameObject> player;
    platform::Ref<PlayerAnim> playerAnim;
    bool isRedHand = false;
    bool isLevelTarget = false;
    platform::Ref<platform::Rigidbody2D> handRb;
    float drawSpeed = 50.0f;
    float moveSpeed = 10.0f;
    platform::LayerMask obstacleMask;
    platform::LayerMask sawMask;
    platform::LayerMask moveMask;
    platform::LayerMask moggoMask;
    platform::Ref<platform::LineRenderer> lineRenderer;
    glm::vec2 originalPoint{0.0f};
    glm::vec2 currentWrapPoint{0.0f};
    glm::vec2 centerOfObs{0.0f};
    glm::vec2 lastNormal{0.0f};
    glm::vec2 moveTarget{0.0f};
    glm::vec2 offset{0.0f};
    std::vector<glm::vec2> wrapPoints;
    std::vector<glm::vec2> normals;
    std::vector<glm::vec2> lastWrapPoints;
    std::vector<platform::Ref<platform::Collider2D>> arrPoly;
    std::string hodingHandSprite;
    std::string handSprite;
    platform::Ref<platform::GameObject> handAccessories;
    platform::Ref<platform::GameObject> otherHand;
    platform::TemplateRef spark;
    std::vector<platform::Ref<platform::GameObject>> objToShowWhenStartMove;
    float lastDistance = 0.0f;
    float distanceToPlayTick = 0.5f;
    int index = -1;
    // The hand position the last physics step computed `wrapPoints` from (the
    // hand before that step's move).
    glm::vec2 handAtDrawPoint{0.0f};

    // The most bends an arm holds: a drag that winds it further lets go of
    // the hand, which then draws back (this bounds the cost of a step).
    static constexpr size_t kMaxBends = 256;

    // The states a hand can be in, read from the fields above:
    //   Hidden       its object is inactive (lost to a hazard or the monster,
    //                or hidden with the body while it lands);
    //   Pulling      isPlayerMove: the red hand holds a move target and the
    //                body is pulled along the arm;
    //   Dragged      isDraging: the finger holds it;
    //   DrawingBack  isEndDrag, not isOriginPos and index >= 0: released, on
    //                its way back along the frozen path;
    //   Resting      otherwise: at its rest position.
    enum class HandState { Resting, Dragged, DrawingBack, Pulling, Hidden };
    static constexpr int kHandStates = 5;
    static const char* HandStateName(HandState state);
    HandState State() const;
    // Whether a hand in `from` may enter `to` (the transition table).
    static bool CanEnter(HandState from, HandState to);
    // The one way a hand changes state by itself: checks the table and makes
    // the fields say `to` (Dragged: the press takes the finger; DrawingBack:
    // the path is frozen and the hand let go; Pulling: as DrawingBack, holding
    // on to `pullTarget`; Resting: at the rest position with any draw-back
    // ended; Hidden: its object deactivated). A transition the table forbids
    // changes nothing and returns false. Reaching home at the end of a
    // draw-back is DrawingBack -> Resting through `index`, as the fields say.
    bool EnterState(HandState to, glm::vec2 pullTarget = {0.0f, 0.0f});

    void OnCreate() override;
    void OnDisable() override;
    void OnPress() override;
    void OnDrag() override;
    void OnRelease() override;
    void PhysicsStep() override;
    void LateUpdate() override;
    void OnTriggerBegin(platform::Collider2D& other) override;
    void OnTriggerStay(platform::Collider2D& other) override;
    void OnTriggerEnd(platform::Collider2D& other) override;
    void OnContactBegin(const platform::Contact2D& contact) override;
    void OnContactEnd(const platform::Contact2D& contact) override;

    // Re-anchors both hands to the body after the body moved.
    void UpdateLocation();
    // The hand is cut off: it, its arm and the other hand disappear.
    void LoseHandTrigger();
    // The monster test along the given path, with its consequences.
    void CheckLevelFailByMoggo(const std::vector<glm::vec2>& points);

    // The hand's position (x, y).
    glm::vec2 HandPosition() const;

    // Geometry and hazard steps; run by the physics step in this order, and
    // callable one by one from tests.
    void FindDrawPoint();
    void FindCollisionPoint();
    void FindMissPoint();
    void EraseStickyPoint();
    void RemovePointArm();
    void CheckLevelFalse(const std::vector<glm::vec2>& points);
    bool IsSawCollide(const std::vector<glm::vec2>& points) const;
    bool IsMoggoCollide(const std::vector<glm::vec2>& points) const;
    float CurentLength() const;

    static bool IsOnTheLeft(glm::vec2 a, glm::vec2 b, glm::vec2 c);
    // Corner `index` of an obstacle (polygon, box or circle outline) in world space.
    static glm::vec2 PointAfterTransform(const platform::Collider2D& poly, int index);
    glm::vec2 GetClosestColliderPointFromRaycastHit(const arm::RayHit& hit,
                                                    const platform::Collider2D* polyCollider) const;
    glm::vec2 GetTheMissPoint(const arm::RayHit& hit, const platform::Collider2D* polygonCollider) const;

  private:
    // The touch whose press was refused (level state, a pull in progress) or
    // whose hand let go on its own: its drags and release are ignored.
    bool isTouchRefused = false;
    // The press came while the hand, drawing back, passed through an
    // obstacle: it takes the finger once it is out, if the finger still holds it.
    bool isPressWaiting = false;
    // The goal this drag pushed down by being exactly on it: the hand still
    // holds it until the release.
    platform::Ref<platform::GameObject> heldGoal;
    // The free segment (bend, hand) of the previous physics step of this drag.
    bool hasLastFreeSegment = false;
    glm::vec2 lastFreeWrap{0.0f}, lastFreeHand{0.0f};

    // The release's bookkeeping: freeze the path, end the drag, the hand goes static.
    void LetGo();
    // Puts the hand at its rest position with any draw-back ended.
    void SettleAtRest();
    // The area the free segment (and the hand at its end) swept between two
    // physics steps of a drag: from (lastWrap, lastHand) to (wrap, hand).
    struct SweptArea {
        bool valid = false;
        glm::vec2 lastWrap{0.0f}, lastHand{0.0f}, wrap{0.0f}, hand{0.0f};
        platform::Collider2D* Overlap(platform::LayerMask mask) const;
        // Where the arm crossed `collider`: the free segment's point nearest its centre.
        glm::vec2 Crossing(const platform::Collider2D& collider) const;
    };
    // Records this step's free segment and returns the area swept since the previous one.
    SweptArea TakeSweptArea(glm::vec2 wrap, glm::vec2 hand);
    // A thin saw or monster crossed in one step acts as one touching the free segment.
    void CheckSweptSaw(const SweptArea& swept);
    void CheckSweptMoggo(const SweptArea& swept);
    void MoggoCatchTrigger();
    void HideOtherHand();
    // The monster `moggo` touches the hand (trigger or solid contact): once the
    // hand has left its rest position, the player is caught.
    void MoggoTouch(platform::GameObject& moggo);
    // The monster last seen touching the hand, until the contact ends: one that
    // lands on a resting hand catches the player when the hand is dragged.
    platform::Ref<platform::GameObject> touchingMoggo;
    void DrawLine();
    void DrawBackLine();
    void SpawnSpark(glm::vec2 at);
    bool InputBlocked() const;
    bool SegmentsHit(const std::vector<glm::vec2>& points, platform::LayerMask mask) const;
    arm::RayHit FreeSegmentRay(const std::vector<glm::vec2>& points, platform::LayerMask mask) const;
    void SetOtherHandTrigger(bool isTrigger);
    void SetHandSprite(const std::string& sprite);
    PlayerController* OtherController() const;
};
