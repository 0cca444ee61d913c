// The few physics, input and camera calls the arm makes, in one place: ray
// casts with their hit, polygon outlines, bounds, body kinds, trigger flags
// and the pointer in world space.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/Layers.h"

namespace platform {
class GameObject;
class Collider2D;
class PolygonCollider2D;
class Rigidbody2D;
struct Contact2D;
}  // namespace platform

namespace arm {

struct RayHit {
    bool hit = false;
    glm::vec2 point{0.0f};
    glm::vec2 normal{0.0f};
    platform::Collider2D* collider = nullptr;
    explicit operator bool() const { return hit; }
};

RayHit Raycast(glm::vec2 origin, glm::vec2 direction, float distance, platform::LayerMask mask);
// A collider on `mask` overlapping the triangle (a, b, c), or null; a
// triangle too thin to have an inside finds nothing.
platform::Collider2D* OverlapTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, platform::LayerMask mask);

// The colliders the arm bends around: polygons, boxes (at their four
// corners) and circles (at the corners of a fixed 12-sided polygon drawn
// around the circle). Null for any other kind.
platform::Collider2D* AsObstacle(platform::Collider2D* collider);
// The obstacle's corners in world space, in their clockwise order in the
// object's local space (y up): a polygon's points as stored, a box's corners
// from its lower left corner up, a circle's from its leftmost point up.
std::vector<glm::vec2> ObstacleOutline(const platform::Collider2D& obstacle);
// The corners a circle obstacle is bent around.
constexpr int kCircleOutlineCorners = 12;
glm::vec2 BoundsCenter(const platform::Collider2D& collider);
// True when the obstacle's object transform mirrors its outline (the
// clockwise order runs counter-clockwise in the world).
bool MirrorsOutline(const platform::Collider2D& obstacle);
platform::GameObject* ObjectOf(const platform::Collider2D& collider);
// The object on the other side of a solid contact.
platform::GameObject* OtherObject(const platform::Contact2D& contact);

void SetTrigger(platform::Collider2D* collider, bool isTrigger);
bool IsTrigger(const platform::Collider2D* collider);
void MakeDynamic(platform::Rigidbody2D* body);
void MakeKinematic(platform::Rigidbody2D* body);
void MakeStatic(platform::Rigidbody2D* body);
void MovePosition(platform::Rigidbody2D* body, glm::vec2 position);

// The pointer in world space through the main camera.
glm::vec2 PointerWorld();
bool PointerDownThisFrame();
// True while `object`'s collider holds the pointer.
bool HoldsPointer(const platform::GameObject& object);
// True when `p` lies inside a solid collider that `object`'s layer collides
// with (triggers, the hands and the body do not count).
bool InsideSolid(const platform::GameObject& object, glm::vec2 p);
// Where `object` (a hand, by its polygon collider) ends a move from its
// position towards `to` without overlapping such a solid, corners included:
// the whole move when it is free, else as far as it gets, then the rest of
// the move along x and along y (the hand slides along a wall or the floor).
// A hand that overlaps a solid already is not held back.
glm::vec2 FreeMove(const platform::GameObject& object, glm::vec2 to);
bool PointerUpThisFrame();
void SetMultiTouch(bool enabled);
void IgnoreLayerCollision(int a, int b);

}  // namespace arm
