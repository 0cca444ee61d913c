/*
 * Keeps each object's active-in-hierarchy flag in step with its own switch and its parents', and
 * hands new components to the scene. The flags of the whole subtree are refreshed before the scene
 * is told, so hooks read final values.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/Scene.h"

namespace platform {

GameObject::GameObject(std::string n) : name(std::move(n)) {}
GameObject::~GameObject() {
    HierarchyVersion::Bump();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject = this;
    components_.push_back(std::move(c));
    HierarchyVersion::Bump();
    // Without a scene the component is only stored. Suspended hooks hold back activation, not
    // registration.
    if (scene_) {
        scene_->RegisterComponent(raw);
        if (!suspendHooks_) scene_->ActivateComponent(raw);
    }
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    bool before = activeInHierarchy_;
    bool parentActive = !transform.Parent() || transform.Parent()->gameObject->ActiveInHierarchy();
    RefreshActive(parentActive);
    if (scene_ && before != activeInHierarchy_) scene_->OnObjectActivityChanged(this);
}

void GameObject::RefreshActive(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (Transform* child : transform.Children()) child->gameObject->RefreshActive(activeInHierarchy_);
}

}  // namespace platform
