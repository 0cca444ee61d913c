/*
 * Stores position, rotation and scale relative to the parent and derives world values by walking
 * up the parent chain on each call, with nothing cached. World setters go the other way,
 * converting through the parent's inverse into local values. SetParent is where links change, and
 * it also updates active flags and, within a scene, triggers the hooks.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

glm::mat4 Transform::LocalToWorld() const {
    // Scale applies first, then rotation, then translation; TransformPoint follows the same order.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                  glm::scale(glm::mat4(1.0f), localScale);
    return parent_ ? parent_->LocalToWorld() * m : m;
}

glm::vec3 Transform::Position() const {
    if (!parent_) return localPosition;
    return parent_->TransformPoint(localPosition);
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

glm::quat Transform::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    // Removes the parent's turn: with the parent at 30 degrees and a world angle of 90 about the
    // same axis, 60 is stored.
    localRotation = parent_ ? glm::inverse(parent_->Rotation()) * world : world;
}

glm::vec3 Transform::LossyScale() const {
    // Multiplied axis by axis, without regard to rotations between the levels.
    return parent_ ? parent_->LossyScale() * localScale : localScale;
}

float Transform::Angle2D() const {
    // Read from the y axis, which a half turn about y leaves in place: a
    // mirrored object keeps the angle it had before the mirror.
    glm::vec3 u = Rotation() * glm::vec3(0, 1, 0);
    // A turn by a takes the y axis to (-sin a, cos a), hence the minus. At 90 degrees u is (-1, 0)
    // and atan2(1, 0) gives 90. Results lie between -180 and 180.
    return glm::degrees(std::atan2(-u.x, u.y));
}

bool Transform::Mirrored() const {
    // A half turn about y points the z axis backwards, which is what counts as mirrored here.
    return (Rotation() * glm::vec3(0, 0, 1)).z < 0.0f;
}

void Transform::SetAngle2D(float degrees) {
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
    // Keeps an existing mirror. The half turn is on the right, so it applies first and leaves the
    // y axis alone; Angle2D then still reads the angle set here.
    if (Mirrored()) q = q * glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    SetRotation(q);
}

glm::vec3 Transform::EulerAngles() const {
    glm::vec3 e = glm::degrees(glm::eulerAngles(Rotation()));
    for (int i = 0; i < 3; ++i)
        if (e[i] < 0) e[i] += 360.0f;
    return e;
}

void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    // z, then x, then y, applied to the object (the usual game-engine order)
    glm::quat qx = glm::angleAxis(glm::radians(d.x), glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(glm::radians(d.y), glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(glm::radians(d.z), glm::vec3(0, 0, 1));
    localRotation = qy * qx * qz;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    glm::vec3 p = localRotation * (localScale * local) + localPosition;
    return parent_ ? parent_->TransformPoint(p) : p;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    glm::vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    // Undoes the steps of TransformPoint in reverse. Unrotated at x 10 with scale 2, a world x of
    // 16 gives (16 - 10) / 2 = 3. An axis with zero scale can't be inverted and yields 0.
    p = glm::inverse(localRotation) * (p - localPosition);
    return {localScale.x != 0 ? p.x / localScale.x : 0.0f, localScale.y != 0 ? p.y / localScale.y : 0.0f,
            localScale.z != 0 ? p.z / localScale.z : 0.0f};
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    // Position and scale play no part, so the length is kept.
    return Rotation() * local;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // World values must be read before the links change, as they depend on the old parent.
    glm::vec3 wp = Position();
    glm::quat wr = Rotation();
    glm::vec3 ws = LossyScale();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    parent_ = parent;
    HierarchyVersion::Bump();
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        glm::vec3 ps = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
        // A world scale of 6 under a parent scale of 2 is stored as 3. Where the parent's scale is
        // zero, the world scale is stored undivided.
        localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                      ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    bool parentActive = !parent_ || parent_->gameObject->ActiveInHierarchy();
    if (gameObject->GetScene()) {
        bool before = gameObject->ActiveInHierarchy();
        gameObject->RefreshActive(parentActive);
        // Hooks run only if the move changed the effective state, and after all links and flags
        // are up to date.
        if (before != gameObject->ActiveInHierarchy())
            gameObject->GetScene()->OnObjectActivityChanged(gameObject);
    } else {
        gameObject->RefreshActive(parentActive);
    }
}

Transform* Transform::Find(const std::string& name) const {
    // Looks at direct children only, not deeper levels.
    for (Transform* c : children_)
        if (c->gameObject->name == name) return c;
    return nullptr;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    // The walk starts at this transform, so it counts as a child of itself; a null argument gives
    // false.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

}  // namespace platform
