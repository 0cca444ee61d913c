// The base of every behaviour. A component overrides only the hooks it needs;
// the engine calls them at fixed moments of the frame (see Engine::Frame).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/scene/Object.h"
#include "platform/scene/Sequence.h"

namespace platform {

class GameObject;
class Transform;
class Collider2D;
struct Contact2D;

class Component : public Object {
  public:
    ~Component() override;

    GameObject* gameObject = nullptr;
    Transform& transform() const;
    bool enabled = true;
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;

    // Engine moments.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void PhysicsStep() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    // Contacts (delivered after the physics step).
    virtual void OnTriggerBegin(Collider2D&) {}
    virtual void OnTriggerStay(Collider2D&) {}
    virtual void OnTriggerEnd(Collider2D&) {}
    virtual void OnContactBegin(const Contact2D&) {}
    virtual void OnContactEnd(const Contact2D&) {}
    // Touch on this object's collider.
    virtual void OnPress() {}
    virtual void OnDrag() {}
    virtual void OnRelease() {}
    virtual void OnParticleHit(GameObject&) {}

    // Timed sequences owned by this component.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    // Named methods for the timer (Invoke by name).
    void RegisterMethod(const std::string& name, std::function<void()> method);
    void Invoke(const std::string& name, float delay);
    void InvokeRepeating(const std::string& name, float delay, float period);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;
    const std::function<void()>* FindMethod(const std::string& name) const;

    // The registered type name (templates) or "Component".
    virtual const char* TypeName() const { return "Component"; }

    // Which of the frame's per-component hooks this type overrides: the frame
    // walks only the components that have the hook it runs. LR_COMPONENT
    // fills it in; any other type says it has them all.
    static constexpr unsigned kPhysicsStepHook = 1u, kUpdateHook = 2u, kLateUpdateHook = 4u;
    static constexpr unsigned kEveryHook = kPhysicsStepHook | kUpdateHook | kLateUpdateHook;
    virtual unsigned Hooks() const { return kEveryHook; }

    bool IsStarted() const { return started_; }
    bool IsCreated() const { return created_; }

  private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    bool started_ = false;
    bool created_ = false;
    uint64_t order_ = 0;         // creation order in its scene (the frame's order)
    unsigned hooks_ = 0;         // Hooks(), read when it joined the scene
    unsigned listed_ = 0;        // the scene's hook lists that hold it (Scene::HookList bits)
    bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
    std::map<std::string, std::function<void()>> methods_;
};

}  // namespace platform
