// 2D physics on Box2D: bodies, colliders, contacts, ray casts and layers.
//
//   auto* rb = hand->AddComponent<Rigidbody2D>();
//   rb->SetBodyType(RigidbodyType2D::Kinematic);
//   auto* poly = hand->AddComponent<PolygonCollider2D>();
//   poly->SetPoints({{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}});
//   rb->MovePosition({2, 3});                       // applied in the next step
//   if (auto hit = Physics2D::Raycast(o, dir, len, obstacleMask)) ...
//
// The world is the `PhysicsWorld` engine module (add it to the Engine). Each
// fixed step it pushes moved transforms into Box2D, steps the world, pulls the
// poses of dynamic (and MovePosition-driven) bodies back into their transforms
// and then delivers that step's contacts to the components of both objects
// (and of the rigidbody's object when the collider sits on a child):
//   OnTriggerBegin/Stay/End(Collider2D& other)  - a pair with a trigger;
//                                                 Stay every step while touching
//   OnContactBegin/End(const Contact2D&)        - solid pairs.
// Contacts are keyed by collider, so a concave polygon split into several
// fixtures still begins and ends once per pair. Box2D updates contacts at the
// start of its step: a begin or end is seen in the step after the shapes met
// or parted (a pair found again after a layer change needs two steps).
//
// Box2D never lets two non-dynamic bodies touch: static-static,
// static-kinematic and kinematic-kinematic pairs get no contacts (also no
// trigger contacts); any pair with a dynamic body does.
//
// Body changes (colliders added, enabled, disabled, retyped, trigger
// switched, shapes changed) are applied at the next step or query, never
// while Box2D runs or while contacts are being delivered. A collider or body
// destroyed outright leaves Box2D at once; its end contacts are queued and
// delivered after the next step (to the side that still exists).
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Layers.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/templates/Registry.h"

class b2Body;
class b2Fixture;

namespace platform {

class Rigidbody2D;
class PhysicsWorld;

// A transform's world pose as the physics last took it: the transform and
// its world version (which moves on with any change of its local values, a
// parent's, or its parent). Far cheaper than recomputing world poses.
struct TransformChainKey {
    const Transform* transform = nullptr;
    uint64_t version = 0;
    // True when `t` is the same transform, nothing on its way to the root
    // changed since Record last ran.
    bool Matches(const Transform& t) const { return transform == &t && version == t.WorldVersion(); }
    void Record(const Transform& t) {
        transform = &t;
        version = t.WorldVersion();
    }
    void Clear() { transform = nullptr; }
};

// A world-space axis-aligned box.
struct Bounds2D {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Extents() const { return (max - min) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
template <>
struct EnumNames<RigidbodyType2D> {
    static inline const std::vector<std::string> names{"Dynamic", "Kinematic", "Static"};
};

// A physics body. Colliders on its object and on its children (without a
// body of their own) are its fixtures. Template fields: "bodyType"
// ("Dynamic" | "Kinematic" | "Static" or 0..2), "velocity", "angularVelocity"
// (degrees/s), "gravityScale", "mass" (0: from the colliders' area with
// density 1), "freezeRotation", "simulated", "linearDrag", "angularDrag".
class Rigidbody2D : public Component {
    LR_COMPONENT(Rigidbody2D)
  public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return bodyType_; }
    // Box2D ends the body's contacts at once (queued, delivered after the next step).
    void SetBodyType(RigidbodyType2D type);
    bool IsKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }

    glm::vec2 Velocity() const;
    void SetVelocity(glm::vec2 v);
    float AngularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    float GravityScale() const { return gravityScale_; }
    void SetGravityScale(float g);
    float Mass() const;
    void SetMass(float m);  // 0: computed from the colliders
    bool FreezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool f);
    // An unsimulated body takes no part in contacts or queries.
    bool Simulated() const { return simulated_; }
    void SetSimulated(bool s);
    float linearDrag = 0.0f;
    float angularDrag = 0.05f;

    // The body's pose as the physics sees it (its object's world pose when
    // the body does not exist yet).
    glm::vec2 Position() const;
    float Rotation() const;  // degrees

    // Moves the body to `position` during the next fixed step by velocity, so
    // it sweeps through the step and meets what lies on the way; its earlier
    // velocity is restored after that step. A kinematic body lands exactly on
    // the position; a dynamic one may be stopped by solid obstacles.
    void MovePosition(glm::vec2 position);
    void MoveRotation(float degrees);
    void AddForce(glm::vec2 force);
    void AddImpulse(glm::vec2 impulse);
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    // Engine side.
    b2Body* Body() const { return body_; }

    // Where to draw the body `fraction` of a step after the last physics step:
    // between its world pose before and after that step. False when it was
    // not moved by a step (static, new) or has been moved since by other means.
    bool StepPose(float fraction, glm::vec2& position, float& degrees) const;

  private:
    friend class PhysicsWorld;
    friend struct Rigidbody2DFields;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    glm::vec2 velocity_{0.0f};
    float angularVelocity_ = 0.0f;
    float gravityScale_ = 1.0f;
    float mass_ = 0.0f;
    bool freezeRotation_ = false;
    bool simulated_ = true;
    std::optional<glm::vec2> movePosition_;
    std::optional<float> moveRotation_;
    glm::vec2 pushedPosition_{0.0f};  // last pose exchanged with Box2D
    float pushedAngle_ = 0.0f;
    b2Body* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    bool dirty_ = true;               // create/retype/refresh at the next sync
    TransformChainKey syncedChain_;   // the transforms behind pushedPosition_/pushedAngle_
    glm::vec2 syncedPosition_{0.0f};  // pushedPosition_/pushedAngle_ when syncedChain_ was taken
    float syncedAngle_ = 0.0f;
    // World poses before and after the last step (see StepPose).
    glm::vec2 stepFrom_{0.0f}, stepTo_{0.0f};
    float stepFromAngle_ = 0.0f, stepToAngle_ = 0.0f;
    bool stepped_ = false;
};

// The base of the collider shapes. Template fields: "isTrigger", "offset"
// (local, [x, y]), "density", "friction", "bounciness".
class Collider2D : public Component {
  public:
    Collider2D();
    ~Collider2D() override;

    bool IsTrigger() const { return isTrigger_; }
    // Switching ends the old kind of contact (its end callbacks) and lets
    // the new kind begin in the next step.
    void SetIsTrigger(bool trigger);
    glm::vec2 Offset() const { return offset_; }
    void SetOffset(glm::vec2 offset);
    float density = 1.0f;
    float friction = 0.4f;
    float bounciness = 0.0f;

    // The world-space bounding box of the shape (from the transform, so it is
    // right also before the first step).
    virtual Bounds2D Bounds() const = 0;
    // True when the world point lies inside the shape or on its edge (within `tolerance`).
    virtual bool OverlapPoint(glm::vec2 worldPoint, float tolerance = 0.0f) const = 0;
    // The body this collider belongs to: the first enabled Rigidbody2D on its
    // object or a parent; null when it rides on its own static body.
    Rigidbody2D* AttachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // Marks the Box2D fixtures for a rebuild at the next sync (shape edits).
    void MarkShapeDirty() { shapeDirty_ = true; }

  protected:
    friend class PhysicsWorld;
    friend struct ColliderFields;
    // Convex pieces of the shape in the collider object's local space
    // (offset applied, before scale); circles report through CircleShape.
    virtual void CollectPieces(std::vector<std::vector<glm::vec2>>& out) const = 0;
    virtual bool IsCircle() const { return false; }

    bool isTrigger_ = false;
    glm::vec2 offset_{0.0f};
    bool shapeDirty_ = true;

  private:
    PhysicsWorld* world_ = nullptr;
    b2Body* ownBody_ = nullptr;        // the static body of a collider without a Rigidbody2D
    Rigidbody2D* attached_ = nullptr;  // the body it is a fixture of (when not ownBody_)
    std::vector<b2Fixture*> fixtures_;
    glm::mat4 builtPose_{0.0f};  // collider-to-body pose the fixtures were built for
    int builtLayer_ = -1;
    // Every Rigidbody2D on this object and its parents, nearest first, as of
    // HierarchyVersion rbVersion_ (AttachedRigidbody picks the first live one).
    mutable std::vector<Rigidbody2D*> rbCandidates_;
    mutable uint64_t rbVersion_ = 0;
    TransformChainKey syncedChain_;  // the transforms the fixtures and own body were last checked against
};

// Template fields: "size" ([w, h], default 1 x 1) plus the Collider2D fields.
class BoxCollider2D : public Collider2D {
    LR_COMPONENT(BoxCollider2D)
  public:
    glm::vec2 Size() const { return size_; }
    void SetSize(glm::vec2 size);
    Bounds2D Bounds() const override;
    bool OverlapPoint(glm::vec2 worldPoint, float tolerance = 0.0f) const override;
    // The four corners in world space (local order: bottom-left, bottom-right, top-right, top-left).
    std::vector<glm::vec2> WorldCorners() const;

  private:
    friend struct ColliderFields;
    void CollectPieces(std::vector<std::vector<glm::vec2>>& out) const override;
    glm::vec2 size_{1.0f, 1.0f};
};

// Template fields: "radius" (default 0.5) plus the Collider2D fields. The
// radius is scaled by the larger of the object's |scale.x| and |scale.y|.
class CircleCollider2D : public Collider2D {
    LR_COMPONENT(CircleCollider2D)
  public:
    float Radius() const { return radius_; }
    void SetRadius(float r);
    glm::vec2 WorldCenter() const;
    float WorldRadius() const;
    Bounds2D Bounds() const override;
    bool OverlapPoint(glm::vec2 worldPoint, float tolerance = 0.0f) const override;

  private:
    friend struct ColliderFields;
    void CollectPieces(std::vector<std::vector<glm::vec2>>& out) const override;
    bool IsCircle() const override { return true; }
    float radius_ = 0.5f;
};

// An outline of points in the object's local space, kept in the order they
// are stored. Template field "points": [[x, y], ...] (at least 3 distinct,
// not all on one line); a counter-clockwise outline (y up) is reversed to
// clockwise when loaded, so outlines from data always run clockwise. The
// physics gets a convex split of the outline (pieces of at most 8 vertices);
// Points() never changes because of that.
class PolygonCollider2D : public Collider2D {
    LR_COMPONENT(PolygonCollider2D)
  public:
    PolygonCollider2D();

    const std::vector<glm::vec2>& Points() const { return points_; }
    // Keeps the order given. Throws std::invalid_argument for a degenerate
    // outline (see PolygonError).
    void SetPoints(std::vector<glm::vec2> points);
    size_t GetTotalPointCount() const { return points_.size(); }
    // Point i (stored order) in world space; the object's full transform applies.
    glm::vec2 WorldPoint(size_t i) const;
    // Every point in world space, in stored order.
    std::vector<glm::vec2> WorldPoints() const;
    Bounds2D Bounds() const override;
    bool OverlapPoint(glm::vec2 worldPoint, float tolerance = 0.0f) const override;

    // Outline helpers (pure geometry, y up).
    // Twice the signed area: > 0 counter-clockwise, < 0 clockwise.
    static float SignedArea2(const std::vector<glm::vec2>& points);
    // Empty when the outline is usable, else why not ("fewer than 3 distinct
    // points", "zero area", "all points on one line").
    static std::string PolygonError(const std::vector<glm::vec2>& points);
    // The outline in clockwise order (reversed when counter-clockwise).
    static std::vector<glm::vec2> Clockwise(std::vector<glm::vec2> points);
    // Convex pieces of at most `maxVertices` vertices covering the outline.
    static std::vector<std::vector<glm::vec2>> ConvexPieces(const std::vector<glm::vec2>& points,
                                                            size_t maxVertices = 8);

  private:
    void CollectPieces(std::vector<std::vector<glm::vec2>>& out) const override;
    // WorldPoints as last computed, for the transforms in worldChain_ and the offset worldOffset_.
    const std::vector<glm::vec2>& CachedWorldPoints() const;
    std::vector<glm::vec2> points_;
    mutable std::vector<std::vector<glm::vec2>> pieces_;  // cached convex split of points_
    mutable bool piecesValid_ = false;
    mutable std::vector<glm::vec2> worldPoints_;
    mutable TransformChainKey worldChain_;
    mutable glm::vec2 worldOffset_{0.0f};
    mutable bool worldValid_ = false;
};

struct RaycastHit2D {
    glm::vec2 point{0.0f};
    glm::vec2 normal{0.0f};
    Collider2D* collider = nullptr;  // valid until the collider is destroyed
    float distance = 0.0f;
    float fraction = 0.0f;  // distance / ray length (0 when the ray has no length)
    Rigidbody2D* rigidbody() const { return collider ? collider->AttachedRigidbody() : nullptr; }
};

// A solid contact as one side sees it. The pointers are valid during the callback.
struct Contact2D {
    Collider2D* collider = nullptr;       // the other collider
    Rigidbody2D* rigidbody = nullptr;     // the other collider's body (null: static, no Rigidbody2D)
    Collider2D* otherCollider = nullptr;  // this side's own collider
    std::vector<glm::vec2> points;        // world contact points (empty on end)
    glm::vec2 normal{0.0f};               // unit, pointing from the other collider towards this one
    GameObject* gameObject() const { return collider ? collider->gameObject : nullptr; }
};

// Queries made while a QueryBatch lives share one sync (the first query's):
// for a run of ray casts with nothing moved, enabled or created between them,
// such as the arm's segment tests. Outside a batch every query syncs.
class QueryBatch {
  public:
    QueryBatch();
    ~QueryBatch();
    QueryBatch(const QueryBatch&) = delete;
    QueryBatch& operator=(const QueryBatch&) = delete;

  private:
    PhysicsWorld* world_;
};

class Physics2D {
  public:
    // Tolerance of the "origin inside a collider" test of Raycast.
    static constexpr float kOriginTolerance = 1e-4f;

    // The nearest collider along the ray on a layer of `mask`, triggers
    // included. A collider that contains the origin or has it on its edge is
    // reported first: point = origin, distance 0, normal = -direction. The
    // direction need not be unit length; a ray of zero length or direction
    // reports only a collider containing its origin. Distance is clamped to
    // 100000 units.
    static std::optional<RaycastHit2D> Raycast(glm::vec2 origin, glm::vec2 direction,
                                               float distance = std::numeric_limits<float>::infinity(),
                                               LayerMask mask = LayerMask::Everything());
    // A collider on `mask` containing the point (the first found), or null.
    static Collider2D* OverlapPoint(glm::vec2 point, LayerMask mask = LayerMask::Everything());
    static std::vector<Collider2D*> OverlapPointAll(glm::vec2 point,
                                                    LayerMask mask = LayerMask::Everything());
    // A collider on `mask` (triggers included) overlapping the convex polygon
    // `points` (3 to 8 points, either winding), or null. A polygon with no
    // inside (collinear or nearly coincident points) overlaps nothing.
    static Collider2D* OverlapPolygon(const std::vector<glm::vec2>& points,
                                      LayerMask mask = LayerMask::Everything());
    // The same, counting only the colliders that `accept` takes.
    static Collider2D* OverlapPolygon(const std::vector<glm::vec2>& points, LayerMask mask,
                                      const std::function<bool(const Collider2D&)>& accept);

    // The collision matrix (shared by every world; all pairs collide at first).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static void ResetLayerCollisions();
    // The mask of layers that `layer` collides with.
    static LayerMask GetLayerCollisionMask(int layer);

    static glm::vec2 Gravity();
    static void SetGravity(glm::vec2 g);  // default (0, -9.81)
};

// The physics engine module. One per Engine; colliders and bodies join the
// world of the current engine when enabled, so add the module before
// spawning physics objects.
class PhysicsWorld : public EngineModule {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine, or null.
    static PhysicsWorld* Current();

    void FixedStep(float dt) override;
    // Applies pending body changes and pushes moved transforms (the step and
    // the queries call it).
    void Sync();

    int velocityIterations = 8;
    int positionIterations = 3;

    // Counters for tests and the bench.
    size_t BodyCount() const;
    size_t FixtureCount() const;
    uint64_t StepCount() const { return steps_; }

    struct Impl;
    Impl& GetImpl() { return *impl_; }

  private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class Physics2D;
    std::unique_ptr<Impl> impl_;
    uint64_t steps_ = 0;
    PhysicsWorld* previous_ = nullptr;
    friend class QueryBatch;
    int batchDepth_ = 0;        // live QueryBatch scopes
    bool batchSynced_ = false;  // a query of the current batch has synced
};

}  // namespace platform
