/*
 * Keeps each object's local position, rotation and scale, and derives world values from them
 * through the chain of parents. A write drops the kept world values of the transform and its
 * descendants; the next read settles the chain from the root down, then computes just the value
 * asked for and sets its bit in known_. World setters convert into the parent's space and go
 * through the local setters, so there is one path for marking changes. SetParent also relinks the
 * tree, can restore the world pose and refreshes the object's active state.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace {

// One counter serves every transform, which is why a number is never shared between two of them.
// The first one given out is 1.
uint64_t NextVersion() {
    static uint64_t last = 0;
    return ++last;
}

// Compares bytes, not values: 0.0 and -0.0 count as different, while a NaN with the same bits
// counts as equal, so writing it again is no change.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

Transform::Transform(GameObject* owner) : gameObject(owner), version_(NextVersion()) {}

void Transform::SetLocalPosition(const glm::vec3& p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    CheckIdentity();
    Changed();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    if (SameBits(q, localRotation_)) return;
    localRotation_ = q;
    CheckIdentity();
    Changed();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    CheckIdentity();
    Changed();
}

void Transform::CheckIdentity() {
    identity_ = SameBits(localPosition_, glm::vec3(0.0f)) &&
                SameBits(localRotation_, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) &&
                SameBits(localScale_, glm::vec3(1.0f));
}

// An already changed transform returns at once, so several writes between two reads walk the
// subtree and raise the count a single time. Clearing known_ makes every world value be computed
// anew.
void Transform::Changed() {
    if (changed_) return;
    ++changeCount_;
    changed_ = true;
    known_ = 0;
    for (Transform* c : children_) c->Changed();
}

void Transform::Settle() const {
    if (!changed_) return;
    // Parents go first. If a parent stayed changed below a settled child, the parent's next
    // Changed would return early and the child would keep stale values.
    if (parent_) parent_->Settle();
    changed_ = false;
    version_ = NextVersion();
}

// Each world value is computed exactly as a walk up the tree would (the same
// operations in the same order), so a kept value is bit for bit the one a
// fresh walk gives.
glm::mat4 Transform::LocalToWorld() const {
    Settle();
    if (!(known_ & kMatrix)) {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
        // The local matrix scales, then rotates, then translates; the parent's matrix stands on
        // the left and so applies after it.
        localToWorld_ = parent_ ? parent_->LocalToWorld() * m : m;
        known_ |= kMatrix;
    }
    return localToWorld_;
}

glm::vec3 Transform::Position() const {
    Settle();
    if (!(known_ & kPosition)) {
        position_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
        known_ |= kPosition;
    }
    return position_;
}

void Transform::SetPosition(const glm::vec3& world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

glm::quat Transform::Rotation() const {
    Settle();
    if (!(known_ & kRotation)) {
        rotation_ = parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
        known_ |= kRotation;
    }
    return rotation_;
}

void Transform::SetRotation(const glm::quat& world) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * world : world);
}

glm::vec3 Transform::LossyScale() const {
    Settle();
    if (!(known_ & kScale)) {
        // Multiplied axis by axis without regard to rotation, so the skew from a rotated child
        // under an unevenly scaled parent is not represented.
        lossyScale_ = parent_ ? parent_->LossyScale() * localScale_ : localScale_;
        known_ |= kScale;
    }
    return lossyScale_;
}

float Transform::Angle2D() const {
    Settle();
    if (!(known_ & kAngle)) {
        // Read from the y axis, which a half turn about y leaves in place: a
        // mirrored object keeps the angle it had before the mirror.
        glm::vec3 u = Rotation() * glm::vec3(0, 1, 0);
        // A quarter turn about z takes the y axis to (-1, 0, 0), and atan2(1, 0) gives 90 degrees.
        // Results lie between -180 and 180.
        angle_ = glm::degrees(std::atan2(-u.x, u.y));
        known_ |= kAngle;
    }
    return angle_;
}

bool Transform::Mirrored() const {
    return (Rotation() * glm::vec3(0, 0, 1)).z < 0.0f;
}

void Transform::SetAngle2D(float degrees) {
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
    // The flip is on the right, so it applies before the turn about z. It leaves the y axis in
    // place, and Angle2D still reads the angle set here.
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
    SetLocalRotation(qy * qx * qz);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    // Through a transform that does nothing the point keeps its value; only
    // a negative zero becomes a positive one, as the full sum makes it.
    glm::vec3 p =
        identity_ ? local + glm::vec3(0.0f) : localRotation_ * (localScale_ * local) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    glm::vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    // Undoes TransformPoint in reverse, after the parents' part is undone: with position 2, scale
    // 4 and no rotation, 10 becomes (10 - 2) / 4 = 2. An axis with zero scale has no inverse and
    // gives 0.
    p = glm::inverse(localRotation_) * (p - localPosition_);
    return {localScale_.x != 0 ? p.x / localScale_.x : 0.0f, localScale_.y != 0 ? p.y / localScale_.y : 0.0f,
            localScale_.z != 0 ? p.z / localScale_.z : 0.0f};
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return Rotation() * local;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // The world pose must be read while the old parent is still linked.
    glm::vec3 wp = Position();
    glm::quat wr = Rotation();
    glm::vec3 ws = LossyScale();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    parent_ = parent;
    // Needed even when the pose is restored below, because the setters skip equal values and would
    // then leave world values from the old parent in place.
    Changed();
    HierarchyVersion::Bump();
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        glm::vec3 ps = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
        // A world scale of 6 under a parent scale of 2 becomes a local 3. Where the parent's scale
        // is 0, the world value itself is stored.
        SetLocalScale(
            {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    }
    bool parentActive = !parent_ || parent_->gameObject->ActiveInHierarchy();
    if (gameObject->GetScene()) {
        bool before = gameObject->ActiveInHierarchy();
        gameObject->RefreshActive(parentActive);
        if (before != gameObject->ActiveInHierarchy())
            gameObject->GetScene()->OnObjectActivityChanged(gameObject);
    } else {
        gameObject->RefreshActive(parentActive);
    }
}

Transform* Transform::Find(const std::string& name) const {
    for (Transform* c : children_)
        if (c->gameObject->name == name) return c;
    return nullptr;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself, and a null other gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

}  // namespace platform
