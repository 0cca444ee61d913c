/*
 * Holds the scene's objects and drives the life of their components from registration to
 * destruction. A registered component gets a creation order and sits on the start list, then on
 * the lists of the hooks it has, while it is enabled and its object active. Activation and
 * deactivation keep those lists in step and pair OnEnable with OnDisable. Destroy only marks and
 * queues; ProcessDestroyQueue later frees what is due, and both removal routines run the hooks
 * before any memory goes.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "platform/scene/Engine.h"

namespace platform {

Scene::Scene() = default;
Scene::~Scene() {
    ClearAll();
}

GameObject* Scene::CreateObject(const std::string& name, Transform* parent) {
    auto o = std::make_unique<GameObject>(name);
    GameObject* raw = o.get();
    raw->scene_ = this;
    objects_.push_back(std::move(o));
    if (parent) raw->transform.SetParent(parent, false);
    return raw;
}

// Binary search, so items must stay sorted by order_. With orders 2, 5 and 9, asking for 6 gives
// index 2, and asking for 10 gives 3, the end.
size_t Scene::HookList::LowerBound(uint64_t order) const {
    return static_cast<size_t>(
        std::lower_bound(items.begin(), items.end(), order,
                         [](const Component* c, uint64_t o) { return c->order_ < o; }) -
        items.begin());
}

// The bit in listed_ records membership, so a second insert does nothing. A component that returns
// goes back to its creation position, not the end, and the version change makes a running Walk
// find its place again.
void Scene::HookList::Insert(Component* c, unsigned bit) {
    if (c->listed_ & bit) return;
    c->listed_ |= bit;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(LowerBound(c->order_)), c);
    ++version;
}

void Scene::HookList::Remove(Component* c, unsigned bit) {
    if (!(c->listed_ & bit)) return;
    c->listed_ &= ~bit;
    const size_t i = LowerBound(c->order_);
    if (i < items.size() && items[i] == c) items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    ++version;
}

void Scene::RegisterComponent(Component* c) {
    // The order must be set before Relist, because the lists are sorted and searched by it.
    c->order_ = nextOrder_++;
    c->hooks_ = c->Hooks();
    components_.push_back(c);
    Relist(c);
}

// Only adds entries; taking them off is left to Unlist. A component that has not started goes on
// the start list alone, whatever other hooks it has.
void Scene::Relist(Component* c) {
    if (!c->enabled || !c->gameObject || !c->gameObject->ActiveInHierarchy()) return;
    if (!c->started_) {
        hooks_[kStartHook].Insert(c, 1u << kStartHook);
        return;
    }
    if (c->hooks_ & Component::kPhysicsStepHook) hooks_[kPhysicsStepHook].Insert(c, 1u << kPhysicsStepHook);
    if (c->hooks_ & Component::kUpdateHook) hooks_[kUpdateHook].Insert(c, 1u << kUpdateHook);
    if (c->hooks_ & Component::kLateUpdateHook) hooks_[kLateUpdateHook].Insert(c, 1u << kLateUpdateHook);
}

void Scene::Unlist(Component* c) {
    // Stops as soon as listed_ is zero, when no list holds the component any more.
    for (int h = 0; h < kHookCount && c->listed_; ++h) hooks_[h].Remove(c, 1u << h);
}

// The caller must have set started_ already, or Relist would put the component straight back on
// the start list.
void Scene::Started(Component* c) {
    hooks_[kStartHook].Remove(c, 1u << kStartHook);
    Relist(c);
}

void Scene::ActivateComponent(Component* c) {
    GameObject* o = c->gameObject;
    Relist(c);
    // With hooks suspended the component may be listed but gets neither OnCreate nor OnEnable; a
    // later activation delivers them, since the flags are still unset.
    if (!o || o->suspendHooks_ || !o->ActiveInHierarchy() || c->IsDestroyRequested()) return;
    if (!c->created_) {
        // Set before the call, so an activation nested inside OnCreate does not run it twice.
        c->created_ = true;
        c->OnCreate();
    }
    // OnCreate may have disabled the component, deactivated its object or requested destruction,
    // so the state is tested again.
    if (c->enabled && !c->enableCalled_ && o->ActiveInHierarchy() && !c->IsDestroyRequested()) {
        c->enableCalled_ = true;
        c->OnEnable();
    }
}

// OnDisable runs only to match an earlier OnEnable. The flag is cleared first, so a nested
// deactivation does not call it again.
void Scene::DeactivateComponent(Component* c) {
    Unlist(c);
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
    }
}

void Scene::OnObjectActivityChanged(GameObject* root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* o : subtree) {
        // Snapshot: hooks may add components.
        std::vector<Component*> comps;
        for (auto& c : o->components_) comps.push_back(c.get());
        for (Component* c : comps) {
            // Read afresh for each component, because a hook that just ran may have switched the
            // object again.
            if (o->ActiveInHierarchy()) {
                ActivateComponent(c);
            } else {
                if (Engine::HasCurrent()) Engine::Current().StopSequencesOf(c);
                DeactivateComponent(c);
            }
        }
    }
}

// Lists a parent before its children, so hooks run over the subtree reach the parent first.
void Scene::CollectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (Transform* child : o->transform.Children()) CollectSubtree(child->gameObject, out);
}

// Without a delay the target and its whole subtree are marked at once, so lookups skip them
// although they still exist. With a delay nothing is marked, and the target stays findable until
// it is due.
void Scene::Destroy(Object* target, float delay) {
    if (!target) return;
    if (delay <= 0.0f) {
        target->destroyRequested_ = true;
        if (auto* o = dynamic_cast<GameObject*>(target)) {
            std::vector<GameObject*> subtree;
            CollectSubtree(o, subtree);
            for (GameObject* g : subtree) {
                g->destroyRequested_ = true;
                for (auto& c : g->components_) c->destroyRequested_ = true;
            }
        }
    }
    // At time 10 a delay of 2 is due once now reaches 12; a negative delay counts as 0.
    destroyQueue_.push_back({target->GetHandle(), Time::time + std::max(0.0f, delay)});
}

void Scene::ProcessDestroyQueue(double now) {
    // Hooks run by a destruction may queue more; those due now go in the same pass.
    for (int guard = 0; guard < 64; ++guard) {
        std::vector<PendingDestroy> keep;
        std::vector<Handle> now_;
        for (auto& p : destroyQueue_) {
            if (p.time <= now)
                now_.push_back(p.handle);
            else
                keep.push_back(p);
        }
        if (now_.empty()) break;
        // Replaced before any hook runs, so entries that hooks add land in the new queue and are
        // not lost.
        destroyQueue_ = std::move(keep);
        for (Handle h : now_) {
            Object* o = ObjectTable::Get(h);
            // A target queued twice, or already gone with its parent, no longer resolves and is
            // skipped.
            if (!o) continue;
            if (auto* g = dynamic_cast<GameObject*>(o))
                DestroyNow(g);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c);
        }
    }
    if (compactNeeded_) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        compactNeeded_ = false;
    }
}

void Scene::DestroyImmediate(Object* target) {
    if (!target) return;
    auto* asObject = dynamic_cast<GameObject*>(target);
    auto* asComponent = asObject ? nullptr : dynamic_cast<Component*>(target);
    const GameObject* owner = asObject ? asObject : asComponent ? asComponent->gameObject : nullptr;
    // Suspended hooks on the owner lift the ban, which lets a template copy be dropped in
    // mid-frame.
    if (Engine::HasCurrent() && Engine::Current().InHookIteration() && owner && !owner->HooksSuspended())
        throw std::logic_error("DestroyImmediate(\"" + owner->name +
                               "\") inside the frame's iteration of the hooks: use Destroy(), which takes "
                               "effect at the end of the frame");
    if (auto* g = dynamic_cast<GameObject*>(target))
        DestroyNow(g);
    else if (auto* c = dynamic_cast<Component*>(target))
        DestroyComponentNow(c);
}

void Scene::DestroyComponentNow(Component* c) {
    GameObject* o = c->gameObject;
    c->destroyRequested_ = true;
    DeactivateComponent(c);
    // A component whose OnCreate never ran gets no OnDestroy.
    if (c->created_) c->OnDestroy();
    if (Engine::HasCurrent()) {
        Engine::Current().StopSequencesOf(c);
        Engine::Current().CancelInvoke(c, nullptr);
    }
    Unlist(c);  // its OnDestroy may have enabled it again
    // Nulled in place rather than erased, so positions in the list hold until ProcessDestroyQueue
    // compacts it.
    std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
    compactNeeded_ = true;
    auto& list = o->components_;
    // Erasing the owning pointer frees the component, so everything that uses c comes before this.
    list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
    HierarchyVersion::Bump();
}

void Scene::DestroyNow(GameObject* root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    // The whole subtree is marked before the first hook, so a hook that looks up a sibling or
    // child does not find a dying one.
    for (GameObject* o : subtree) {
        o->destroyRequested_ = true;
        for (auto& c : o->components_) c->destroyRequested_ = true;
    }
    // Every OnDisable in the subtree comes before the first OnDestroy.
    for (GameObject* o : subtree)
        for (auto& c : o->components_) DeactivateComponent(c.get());
    for (GameObject* o : subtree)
        for (auto& c : o->components_) {
            if (c->created_) c->OnDestroy();
            if (Engine::HasCurrent()) {
                Engine::Current().StopSequencesOf(c.get());
                Engine::Current().CancelInvoke(c.get(), nullptr);
            }
        }
    // Only the root is detached from a surviving parent; links inside the subtree go with it.
    if (Transform* p = root->transform.Parent()) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root->transform), siblings.end());
        root->transform.parent_ = nullptr;
        root->transform.Changed();
    }
    HierarchyVersion::Bump();
    std::unordered_set<const GameObject*> doomed(subtree.begin(), subtree.end());
    std::unordered_set<const Component*> doomedComps;
    for (GameObject* o : subtree)
        for (auto& c : o->components_) doomedComps.insert(c.get());
    // Unlist reads order_ and listed_, so it must run while the components are still alive.
    for (const Component* c : doomedComps) Unlist(const_cast<Component*>(c));
    for (auto& c : components_)
        if (c && doomedComps.count(c)) c = nullptr;
    compactNeeded_ = true;
    // Children are separate entries of objects_; clear the links before freeing.
    for (GameObject* o : subtree) o->transform.children_.clear();
    // Frees the objects and, through them, their components.
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(), [&](auto& p) { return doomed.count(p.get()) > 0; }),
        objects_.end());
}

// Persistence is tested on roots only, so children stay or go with their root.
void Scene::ClearNonPersistent() {
    for (GameObject* r : Roots())
        if (!r->IsPersistent() && ObjectTable::Get(r->GetHandle())) DestroyNow(r);
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
}

// Takes persistent objects too, and drops destructions still waiting for their time.
void Scene::ClearAll() {
    for (GameObject* r : Roots())
        if (ObjectTable::Get(r->GetHandle())) DestroyNow(r);
    objects_.clear();
    components_.clear();
    destroyQueue_.clear();
}

// Returns the earliest created match and skips inactive objects, unlike FindByName, which returns
// them too.
GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o->tag == tag && o->ActiveInHierarchy() && !o->IsDestroyRequested()) return o.get();
    return nullptr;
}

GameObject* Scene::FindByName(const std::string& name) const {
    for (auto& o : objects_)
        if (o->name == name && !o->IsDestroyRequested()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform.Parent()) out.push_back(o.get());
    return out;
}

}  // namespace platform
