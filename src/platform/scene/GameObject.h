// A scene object: name, tag, layer, active flag, transform and components.
// Objects are owned by the Scene; keep Ref<GameObject> across frames.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeCast.h"

namespace platform {

class Scene;

// Counts changes to any object's component list or parent (components added
// or destroyed, objects reparented or destroyed). Caches of hierarchy lookups
// keep the value they were built at and rebuild when it moved on.
struct HierarchyVersion {
    static uint64_t Current() { return value; }
    static void Bump() { ++value; }

  private:
    static inline uint64_t value = 1;
};

class GameObject : public Object {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform transform{this};

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }

    // Adds a component; on an active object its OnCreate and OnEnable run at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponentRaw(std::unique_ptr<Component> c) {
        Component* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = CachedCast<T>(c.get()); t && !c->IsDestroyRequested()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = CachedCast<T>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform.Children())
            if (auto* t = child->gameObject->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o;
             o = o->transform.Parent() ? o->transform.Parent()->gameObject : nullptr)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Survives scene changes (only for objects at the top of the tree).
    void DontDestroyOnLoad() { persistent_ = true; }
    bool IsPersistent() const { return persistent_; }

    Scene* GetScene() const { return scene_; }

    // For the template builder: hooks wait until a whole copy exists.
    void SetHooksSuspended(bool v) { suspendHooks_ = v; }
    bool HooksSuspended() const { return suspendHooks_; }
    void InitActive(bool value) {
        activeSelf_ = value;
        RefreshActive(!transform.Parent() || transform.Parent()->gameObject->ActiveInHierarchy());
    }

  private:
    friend class Scene;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform.Children())
            child->gameObject->CollectInChildren<T>(out, includeInactive);
    }

    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool suspendHooks_ = false;  // while a template is being built
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform
