// Position, rotation and scale of an object relative to its parent, and the
// parent/children tree. The local values are written through their setters,
// which mark this transform and everything below it changed; world values
// are computed on first use after a change and kept until the next one.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace platform {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject* owner);
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* const gameObject;

    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 LossyScale() const;
    // Rotation about z in degrees (world), the usual 2D angle. A half turn
    // about the vertical axis (the data's way to mirror an object) is not an
    // angle: it is a left-right flip, kept by SetAngle2D.
    float Angle2D() const;
    void SetAngle2D(float degrees);
    // The world rotation turns the object's face away (a left-right flip in 2D).
    bool Mirrored() const;
    glm::vec3 EulerAngles() const;  // world, degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 Up() const { return TransformDirection({0, 1, 0}); }
    glm::vec3 Right() const { return TransformDirection({1, 0, 0}); }

    // A number that changes whenever this transform's world pose may have
    // changed: its own or a parent's local values, or its parent. Two reads
    // with nothing moved in between give the same number; numbers are never
    // reused, also by another transform.
    uint64_t WorldVersion() const {
        if (changed_) Settle();
        return version_;
    }
    // Counts changes of any transform whose world values had been read (or
    // settled) since its last change: a cache of world poses that read every
    // transform it depends on is still right while this stays the same.
    static uint64_t ChangeCount() { return changeCount_; }

    Transform* Parent() const { return parent_; }
    // Keeps the world pose when worldPositionStays (the default).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    Transform* Find(const std::string& name) const;  // a direct child by name
    Transform* Root();
    bool IsChildOf(const Transform* other) const;

  private:
    friend class GameObject;
    friend class Scene;

    // Marks this transform and everything below it changed. A changed
    // transform's children are changed too, so a walk stops at one.
    void Changed();
    // Takes this transform and its parents out of the changed state, giving
    // each a new version; the world values are computed again as asked.
    void Settle() const;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    bool identity_ = true;  // the local values are exactly those of a transform that does nothing
    void CheckIdentity();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    enum : uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kMatrix = 8, kAngle = 16 };
    mutable bool changed_ = false;
    mutable uint8_t known_ = 0;  // which world values below are up to date
    mutable uint64_t version_ = 0;
    mutable glm::vec3 position_{0.0f};
    mutable glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 lossyScale_{1.0f};
    mutable float angle_ = 0.0f;
    mutable glm::mat4 localToWorld_{1.0f};
    static inline uint64_t changeCount_ = 0;
};

}  // namespace platform
