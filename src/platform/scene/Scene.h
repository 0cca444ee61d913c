// The live scene: owns every object, keeps components in creation order for
// the frame, and applies destruction at one fixed point at the end of a frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"

namespace platform {

class Scene {
  public:
    Scene();
    ~Scene();

    GameObject* CreateObject(const std::string& name = "GameObject", Transform* parent = nullptr);

    // Deferred to the end of the frame (after `delay` seconds of game time).
    void Destroy(Object* target, float delay = 0.0f);
    // At once. Inside the frame's iteration of the hooks (a callback, Update, a
    // sequence...) it throws std::logic_error: callers up the stack still hold the
    // object; use Destroy(), which takes effect at the frame's end. Objects whose
    // hooks never ran (a template copy being built) may go at once.
    void DestroyImmediate(Object* target);
    // Runs the due entries of the destroy queue (the frame calls it).
    void ProcessDestroyQueue(double now);
    // Destroys every object not marked persistent (scene switch), at once.
    void ClearNonPersistent();
    void ClearAll();

    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        for (Component* c : components_)
            if (c && !c->IsDestroyRequested() && (includeInactive || c->gameObject->ActiveInHierarchy()))
                if (auto* t = CachedCast<T>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && !c->IsDestroyRequested() && (includeInactive || c->gameObject->ActiveInHierarchy()))
                if (auto* t = CachedCast<T>(c)) out.push_back(t);
        return out;
    }
    GameObject* FindWithTag(const std::string& tag) const;
    GameObject* FindByName(const std::string& name) const;

    std::vector<GameObject*> Roots() const;
    size_t ObjectCount() const { return objects_.size(); }
    // Components in creation order; entries of destroyed ones are null until compacted.
    const std::vector<Component*>& ComponentList() const { return components_; }
    size_t PendingDestroyCount() const { return destroyQueue_.size(); }

    // The components that may run one of the frame's hooks, in creation
    // order: those not started yet (OnStart) and the started ones with that
    // hook, while they are active and enabled. A walk visits the entries
    // made before it began, in order, each as it stands when reached; entries
    // added or removed by a visited hook are seen or skipped as a walk of the
    // whole component list would. The caller still tests the component.
    enum Hook { kStartHook, kPhysicsStepHook, kUpdateHook, kLateUpdateHook, kHookCount };
    // The creation order the next component gets: a walk bounded by it skips
    // components made after that point.
    uint64_t NextOrder() const { return nextOrder_; }
    template <class F>
    void Walk(Hook hook, uint64_t before, F&& visit) {
        HookList& list = hooks_[hook];
        uint64_t next = 0;  // the creation order to go on from
        size_t i = 0;
        uint64_t seen = list.version;
        for (;;) {
            if (list.version != seen) {
                seen = list.version;
                i = list.LowerBound(next);
            }
            if (i >= list.items.size() || list.items[i]->order_ >= before) break;
            Component* c = list.items[i++];
            next = c->order_ + 1;
            visit(c);
        }
    }
    size_t HookListSize(Hook hook) const { return hooks_[hook].items.size(); }
    // A component just started: it leaves the start list for its hook lists.
    void Started(Component* c);

    // The hooks below are called by GameObject; not for game code.
    void RegisterComponent(Component* c);
    void ActivateComponent(Component* c);    // OnCreate (once) and OnEnable as needed
    void DeactivateComponent(Component* c);  // OnDisable if it had OnEnable
    void OnObjectActivityChanged(GameObject* root);

  private:
    struct HookList {
        std::vector<Component*> items;  // by creation order
        uint64_t version = 0;           // bumped by every change
        size_t LowerBound(uint64_t order) const;
        void Insert(Component* c, unsigned bit);
        void Remove(Component* c, unsigned bit);
    };
    // Puts the component on the lists it belongs to as it stands (active and
    // enabled), or takes it off them all.
    void Relist(Component* c);
    void Unlist(Component* c);

    struct PendingDestroy {
        Handle handle;
        double time;
    };
    void DestroyNow(GameObject* o);
    void DestroyComponentNow(Component* c);
    void CollectSubtree(GameObject* o, std::vector<GameObject*>& out);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<PendingDestroy> destroyQueue_;
    bool compactNeeded_ = false;
    HookList hooks_[kHookCount];
    uint64_t nextOrder_ = 1;
};

}  // namespace platform
