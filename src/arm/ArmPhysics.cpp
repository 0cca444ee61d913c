/*
 * Wraps the engine's physics, input and camera calls for the arm, mostly as thin forwards that
 * accept null colliders and bodies where they take pointers. Two parts do real work.
 * ObstacleOutline turns a collider into world corners in a fixed order, and MirrorsOutline tells
 * whether the object's transform reverses that order. FreeMove searches for how far a hand can go,
 * using the same IsSolidFor rule as InsideSolid, so both agree on what blocks a hand.
 */
#include "arm/ArmPhysics.h"

#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>

#include "platform/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"

namespace arm {

using namespace platform;

// On a miss the result keeps its defaults: false in a condition, a null collider and a zero point
// and normal, so test it before using the point.
RayHit Raycast(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask) {
    RayHit out;
    if (auto hit = Physics2D::Raycast(origin, direction, distance, mask)) {
        out.hit = true;
        out.point = hit->point;
        out.normal = hit->normal;
        out.collider = hit->collider;
    }
    return out;
}

Collider2D* OverlapTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, LayerMask mask) {
    return Physics2D::OverlapPolygon({a, b, c}, mask);
}

bool MirrorsOutline(const Collider2D& obstacle) {
    // A circle's corners are laid out in the world, where no mirror applies.
    if (dynamic_cast<const CircleCollider2D*>(&obstacle)) return false;
    const glm::mat4 m = obstacle.transform().LocalToWorld();
    // The sign of the 2x2 determinant shows a mirror. Scale (-1, 1) gives -1 and is mirrored;
    // scale (-1, -1) gives +1, since that is only a half turn and the order survives.
    return m[0][0] * m[1][1] - m[1][0] * m[0][1] < 0.0f;
}

Collider2D* AsObstacle(Collider2D* collider) {
    if (!collider) return nullptr;
    if (dynamic_cast<PolygonCollider2D*>(collider) || dynamic_cast<BoxCollider2D*>(collider) ||
        dynamic_cast<CircleCollider2D*>(collider))
        return collider;
    return nullptr;
}

std::vector<glm::vec2> ObstacleOutline(const Collider2D& obstacle) {
    const Transform& t = obstacle.transform();
    auto world = [&](glm::vec2 local) {
        glm::vec3 w = t.TransformPoint(glm::vec3(local, 0.0f));
        return glm::vec2(w.x, w.y);
    };
    std::vector<glm::vec2> out;
    if (auto* poly = dynamic_cast<const PolygonCollider2D*>(&obstacle)) {
        // The points as stored, in the object's local space.
        out.reserve(poly->Points().size());
        for (glm::vec2 p : poly->Points()) out.push_back(world(p));
    } else if (auto* box = dynamic_cast<const BoxCollider2D*>(&obstacle)) {
        const glm::vec2 h = box->Size() * 0.5f, o = box->Offset();
        out = {world(o + glm::vec2(-h.x, -h.y)), world(o + glm::vec2(-h.x, h.y)),
               world(o + glm::vec2(h.x, h.y)), world(o + glm::vec2(h.x, -h.y))};
    } else if (auto* circle = dynamic_cast<const CircleCollider2D*>(&obstacle)) {
        // Corners on a circle slightly larger than the collider, so that every
        // edge between two of them lies outside it and the arm never cuts in.
        const float step = 2.0f * glm::pi<float>() / kCircleOutlineCorners;
        // With 12 corners the step is 30 degrees, and the middle of an edge lies at r * cos(15
        // degrees) from the centre. Dividing by that cosine puts the middle exactly on the circle:
        // radius 1 gives corners at about 1.035.
        const float r = circle->WorldRadius() / std::cos(step * 0.5f);
        const glm::vec2 c = circle->WorldCenter();
        for (int i = 0; i < kCircleOutlineCorners; ++i) {
            // Corner 0 is at 180 degrees, corner 1 at 150, corner 3 at 90 (the top). The falling
            // angle gives the same clockwise order as the box corners above.
            const float a = glm::pi<float>() - step * static_cast<float>(i);  // clockwise from the left
            out.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
        }
    }
    return out;
}
glm::vec2 BoundsCenter(const Collider2D& collider) {
    return collider.Bounds().Center();
}
GameObject* ObjectOf(const Collider2D& collider) {
    return collider.gameObject;
}
GameObject* OtherObject(const Contact2D& contact) {
    return contact.gameObject();
}

void SetTrigger(Collider2D* collider, bool isTrigger) {
    if (collider && collider->IsTrigger() != isTrigger) collider->SetIsTrigger(isTrigger);
}
bool IsTrigger(const Collider2D* collider) {
    return collider && collider->IsTrigger();
}

namespace {
void SetType(Rigidbody2D* body, RigidbodyType2D type) {
    // Sets the type only when it differs, so the callers may ask for the same kind repeatedly
    // without touching the body.
    if (body && body->BodyType() != type) body->SetBodyType(type);
}
}  // namespace
void MakeDynamic(Rigidbody2D* body) {
    SetType(body, RigidbodyType2D::Dynamic);
}
void MakeKinematic(Rigidbody2D* body) {
    SetType(body, RigidbodyType2D::Kinematic);
}
void MakeStatic(Rigidbody2D* body) {
    SetType(body, RigidbodyType2D::Static);
}
void MovePosition(Rigidbody2D* body, glm::vec2 position) {
    if (body) body->MovePosition(position);
}

glm::vec2 PointerWorld() {
    glm::vec2 px = Input::MousePosition();
    if (Camera* cam = Camera::Main()) {
        glm::vec3 w = cam->ScreenToWorld(px);
        return {w.x, w.y};
    }
    // Without a main camera the conversion uses fixed arguments instead, so a position comes back
    // either way.
    glm::vec3 w = Camera::ScreenToWorld(px, {0.0f, 0.0f}, 5.0f);
    return {w.x, w.y};
}
bool HoldsPointer(const GameObject& object) {
    Collider2D* c = Input::CapturedCollider();
    // Compares objects, not colliders: a press held by any collider of the object counts.
    return c && c->gameObject == &object;
}
namespace {
// A collider that holds `object` back: solid, and neither a hand nor the body.
bool IsSolidFor(const GameObject& object, const Collider2D& c) {
    const GameObject* o = c.gameObject;
    return o != &object && !c.IsTrigger() && !o->CompareTag("Red Hand") && !o->CompareTag("Blue Hand") &&
           !o->CompareTag("Player");
}
}  // namespace

bool InsideSolid(const GameObject& object, glm::vec2 p) {
    for (Collider2D* c : Physics2D::OverlapPointAll(p, Physics2D::GetLayerCollisionMask(object.layer)))
        if (IsSolidFor(object, *c)) return true;
    return false;
}

// Tests the hand's shape at the target, and if that is blocked, searches along the direct line,
// then along x, then along y. Nothing is moved here; the result is only a position.
glm::vec2 FreeMove(const GameObject& object, glm::vec2 to) {
    const glm::vec3 at3 = object.transform.Position();
    const glm::vec2 from(at3.x, at3.y);
    const auto* poly = object.GetComponent<PolygonCollider2D>();
    // Without an outline of at least three points there is no shape to test, so the move is
    // granted whole.
    if (!poly || poly->Points().size() < 3 || from == to) return to;
    // The outline drawn in a little, so that resting against a wall (within
    // the physics skin) is not an overlap; in convex pieces for the queries.
    const std::vector<glm::vec2> world = poly->WorldPoints();
    glm::vec2 centre(0.0f);
    for (glm::vec2 p : world) centre += p;
    centre /= static_cast<float>(world.size());
    std::vector<glm::vec2> inset;
    for (glm::vec2 p : world) {
        const glm::vec2 d = p - centre;
        const float len = glm::length(d);
        // A corner 0.5 from the centre moves in to 0.47. Corners within 0.06 stay put, so a small
        // shape is not pulled through its own centre.
        inset.push_back(len > 0.06f ? p - d / len * 0.03f : p);
    }
    const auto pieces = PolygonCollider2D::ConvexPieces(inset, 8);
    const LayerMask mask = Physics2D::GetLayerCollisionMask(object.layer);
    const std::function<bool(const Collider2D&)> solid = [&](const Collider2D& c) {
        return IsSolidFor(object, c);
    };
    auto blocked = [&](glm::vec2 p) {
        // The pieces were built at the current position, so each test shifts them by the
        // difference; rotation and scale stay as they are now.
        const glm::vec2 shift = p - from;
        for (const auto& piece : pieces) {
            std::vector<glm::vec2> moved = piece;
            for (glm::vec2& v : moved) v += shift;
            if (Physics2D::OverlapPolygon(moved, mask, solid)) return true;
        }
        return false;
    };
    if (!blocked(to)) return to;
    if (blocked(from)) return to;  // already inside: the physics step pushes it out
    // The farthest free point of a straight move from `a` towards `b` (a is free).
    auto farthest = [&](glm::vec2 a, glm::vec2 b) {
        if (!blocked(b)) return b;
        float lo = 0.0f, hi = 1.0f;
        // Halves the range eight times, down to 1/256 of the move. lo is always a tested free
        // point (or the start), so returning it errs on the short side and never gives a spot
        // found blocked.
        for (int i = 0; i < 8; ++i) {
            const float mid = 0.5f * (lo + hi);
            (blocked(a + (b - a) * mid) ? hi : lo) = mid;
        }
        return a + (b - a) * lo;
    };
    // Each search starts from the free point the last one found, as `farthest` requires. From (0,
    // 0) to (2, 2) with a wall stopping x at 1: the direct move ends near (1, 1), the x move gains
    // almost nothing, and the y move slides on to about (1, 2).
    glm::vec2 p = farthest(from, to);
    p = farthest(p, {to.x, p.y});
    p = farthest(p, {p.x, to.y});
    return p;
}
bool PointerDownThisFrame() {
    return Input::GetMouseButtonDown(0);
}
bool PointerUpThisFrame() {
    return Input::GetMouseButtonUp(0);
}
void SetMultiTouch(bool enabled) {
    Input::SetMultiTouchEnabled(enabled);
}
void IgnoreLayerCollision(int a, int b) {
    Physics2D::IgnoreLayerCollision(a, b, true);
}

}  // namespace arm
