// Position, rotation and scale of an object relative to its parent, and the
// parent/children tree. World values are computed by walking up the tree.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace platform {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject* owner) : gameObject(owner) {}

    GameObject* const gameObject;

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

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
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace platform
